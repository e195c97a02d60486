#!/usr/bin/env bash
# RUN and VIDEO mode against the line-rate limit.  For each baud rate and
# mode it runs the real product (offscreen, an operator script: RUN or
# VIDEO for a while, then STOP) against the stand-alone virtual sensor on a
# pseudo-terminal, and a bare loop doing the same exchanges against the same
# sensor, and prints the rate of both (RUN: samples, VIDEO: cycles per
# second), their ratio and the product's CPU time per second of running.
#
#   bench/line_rate.sh [SECONDS]      (after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin
run_seconds=${1:-10}
work=$(mktemp -d /tmp/qx-bench-XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

baud_of() { case $1 in 1) echo 19200;; 3) echo 57600;; 4) echo 115200;; esac; }
button_of() { case $1 in run) echo 4;; video) echo 5;; esac; }
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# The product in one mode at one rate: prints "rate cpu".  Both modes send
# exactly one command-8 request per sample or cycle.
product() {
  local code=$1 mode=$2 dir="$work/$1-$2"
  mkdir -p "$dir"
  cp "$bin/M-OPT-QX-Vizoz" "$bin"/*.uir "$bin"/*.bmp "$dir/"
  printf '[CONNECTION]\r\nCOM Port = 1\r\nBAUDRATE = %s\r\n\r\n' "$code" > "$dir/QX-Vizoz.ini"
  local stop_at
  stop_at=$(awk "BEGIN{print 1 + $run_seconds + 2}")
  printf '1.0 press main %s\n%s press main 3\n%s close\n' "$(button_of "$mode")" "$stop_at" \
    "$(awk "BEGIN{print $stop_at + 0.5}")" > "$dir/run.script"
  "$bin/qx-sensor-sim" --link "$dir/tty" --baud "$code" --log 2> "$dir/sim.log" &
  local sim=$!
  while [ ! -e "$dir/tty" ]; do sleep 0.05; done
  (cd "$dir" && QX_COM1="$dir/tty" QT_QPA_PLATFORM=offscreen ./M-OPT-QX-Vizoz --script run.script 2>/dev/null) &
  local runner=$!
  while ! grep -q ' cmd   8 ' "$dir/sim.log" 2>/dev/null; do sleep 0.05; done
  sleep 0.5
  local pid
  pid=$(pgrep -f "$dir/M-OPT-QX-Vizoz" | head -1 || true)
  [ -z "$pid" ] && pid=$(pgrep -n -f "M-OPT-QX-Vizoz --script run.script")
  local c0 t0 c1 t1
  c0=$(cpu_ticks "$pid"); t0=$(date +%s.%N)
  sleep "$run_seconds"
  c1=$(cpu_ticks "$pid"); t1=$(date +%s.%N)
  wait $runner || true
  kill $sim 2>/dev/null || true; wait $sim 2>/dev/null || true
  awk '$3 == 8 {n++; if (n == 1) first = $1; last = $1} END {printf "%.2f ", (n - 1) / (last - first)}' "$dir/sim.log"
  awk "BEGIN{printf \"%.3f\n\", ($c1 - $c0) / $ticks / ($t1 - $t0)}"
}

# The bare loop in one mode against a fresh sensor at the same rate.
bare() {
  local code=$1 mode=$2 dir="$work/$1-$2"
  rm -f "$dir/tty"
  "$bin/qx-sensor-sim" --link "$dir/tty" --baud "$code" 2>/dev/null &
  local sim=$!
  while [ ! -e "$dir/tty" ]; do sleep 0.05; done
  "$bin/qx-bare-loop" "$dir/tty" "$(baud_of "$code")" "$run_seconds" "$mode"
  kill $sim 2>/dev/null || true; wait $sim 2>/dev/null || true
}

printf "%-7s | %-42s | %-42s\n" "" "RUN (samples/s)" "VIDEO (cycles/s)"
printf "%-7s | %9s %9s %7s %13s | %9s %9s %7s %13s\n" baud product bare ratio "CPU s per s" \
  product bare ratio "CPU s per s"
for code in 1 3 4; do
  line=$(printf "%-7s |" "$(baud_of $code)")
  for mode in run video; do
    read -r rate cpu < <(product $code $mode)
    bare_rate=$(bare $code $mode)
    ratio=$(awk "BEGIN{printf \"%.3f\", $rate / $bare_rate}")
    line+=$(printf " %9s %9s %7s %13s |" "$rate" "$bare_rate" "$ratio" "$cpu")
  done
  printf "%s\n" "${line% |}"
done
