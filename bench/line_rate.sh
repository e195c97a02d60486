#!/usr/bin/env bash
# RUN mode against the line-rate limit.  For each baud rate it runs the real
# product (offscreen, an operator script: RUN for a while, then STOP) against
# the stand-alone virtual sensor on a pseudo-terminal, and a bare
# request/reply loop against the same sensor, and prints samples per second
# of both, their ratio and the product's CPU time per second of running.
#
#   bench/line_rate.sh [SECONDS]      (after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin
run_seconds=${1:-10}
work=$(mktemp -d /tmp/qx-bench-XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

baud_of() { case $1 in 1) echo 19200;; 3) echo 57600;; 4) echo 115200;; esac; }
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

printf "%-8s %12s %12s %7s %14s\n" baud product/s bare/s ratio "CPU s per s"
for code in 1 3 4; do
  baud=$(baud_of $code)
  dir="$work/$code"
  mkdir -p "$dir"
  cp "$bin/M-OPT-QX-Vizoz" "$bin"/*.uir "$bin"/*.bmp "$dir/"
  printf '[CONNECTION]\r\nCOM Port = 1\r\nBAUDRATE = %s\r\n\r\n' "$code" > "$dir/QX-Vizoz.ini"
  stop_at=$(awk "BEGIN{print 1 + $run_seconds + 2}")
  printf '1.0 press main 4\n%s press main 3\n%s close\n' "$stop_at" "$(awk "BEGIN{print $stop_at + 0.5}")" > "$dir/run.script"

  # The product.
  "$bin/qx-sensor-sim" --link "$dir/tty" --baud $code --log 2> "$dir/sim.log" &
  sim=$!
  while [ ! -e "$dir/tty" ]; do sleep 0.05; done
  (cd "$dir" && QX_COM1="$dir/tty" QT_QPA_PLATFORM=offscreen ./M-OPT-QX-Vizoz --script run.script 2>/dev/null) &
  product=$!
  while ! grep -q ' cmd   8 ' "$dir/sim.log" 2>/dev/null; do sleep 0.05; done
  sleep 0.5
  pid=$(pgrep -f "$dir/M-OPT-QX-Vizoz" | head -1 || true)
  [ -z "$pid" ] && pid=$(pgrep -n -f "M-OPT-QX-Vizoz --script run.script")
  c0=$(cpu_ticks "$pid"); t0=$(date +%s.%N)
  sleep "$run_seconds"
  c1=$(cpu_ticks "$pid"); t1=$(date +%s.%N)
  wait $product || true
  kill $sim 2>/dev/null || true; wait $sim 2>/dev/null || true
  product_rate=$(awk '$3 == 8 {n++; if (n == 1) first = $1; last = $1} END {printf "%.2f", (n - 1) / (last - first)}' "$dir/sim.log")
  cpu=$(awk "BEGIN{printf \"%.3f\", ($c1 - $c0) / $ticks / ($t1 - $t0)}")

  # The bare loop against a fresh sensor at the same rate.
  rm -f "$dir/tty"
  "$bin/qx-sensor-sim" --link "$dir/tty" --baud $code 2>/dev/null &
  sim=$!
  while [ ! -e "$dir/tty" ]; do sleep 0.05; done
  bare_rate=$("$bin/qx-bare-loop" "$dir/tty" "$baud" "$run_seconds")
  kill $sim 2>/dev/null || true; wait $sim 2>/dev/null || true

  ratio=$(awk "BEGIN{printf \"%.3f\", $product_rate / $bare_rate}")
  printf "%-8s %12s %12s %7s %14s\n" "$baud" "$product_rate" "$bare_rate" "$ratio" "$cpu"
done
