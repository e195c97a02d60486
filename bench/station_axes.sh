#!/usr/bin/env bash
# The station benchmark: two sensors (qx-sensor-sim on two pseudo-terminals)
# recorded at once by the station (`--port A --port B record`, each axis the
# program in a process of its own, RUN at full rate), then qx-bare-loop on
# both lines at once against fresh sensors at the same rate.  One row per
# axis and baud rate: the axis' RUN rate in the station, the bare loop's,
# their ratio (it should be at least 0.97) and the station's pairing gaps.
#
#   bench/station_axes.sh [SECONDS]     (after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${QX_BENCH_BIN:-build/bin}
seconds=${1:-10}
work=$(mktemp -d /tmp/qx-station-bench-XXXXXX)
cleanup() {
  local pids
  pids=$(jobs -p)
  [ -n "$pids" ] && kill $pids 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

baud_of() { case $1 in 1) echo 19200;; 3) echo 57600;; 4) echo 115200;; esac; }
calc() { awk "BEGIN{printf \"$1\", $2}"; }
# RUN samples per second from a sensor's log: command-8 requests followed by another.
run_rate() {
  awk '$2 == "cmd" { if (prev == 8 && $3 == 8) r[++n] = pt; prev = $3; pt = $1 }
       END { if (n < 2) print 0; else printf "%.2f", (n - 1) / (r[n] - r[1]) }' "$1"
}
start_sensor() {  # dir code
  "$bin/qx-sensor-sim" --link "$1/tty" --baud "$2" --log --seconds $((seconds * 3 + 60)) 2> "$1/sim.log" &
  while [ ! -e "$1/tty" ]; do sleep 0.02; done
}

echo "$(date -u +%Y-%m-%d), $(nproc) cores, both lines at once for ${seconds} s"
echo
echo "| baud | axis | station RUN /s | bare /s | ratio | ≥ 0.97 | median gap ms | largest gap ms |"
echo "|---|---|---|---|---|---|---|---|"
for code in 1 3 4; do
  baud=$(baud_of $code)
  for axis in 1 2; do mkdir -p "$work/$code/s$axis" "$work/$code/b$axis"; start_sensor "$work/$code/s$axis" $code; done
  samples=$(calc "%d" "$seconds * 10")
  "$bin/M-OPT-QX-Vizoz" --port "$work/$code/s1/tty" --port "$work/$code/s2/tty" --baud "$baud" record \
    --samples "$samples" --interval 0.1 --out "$work/$code/station.txt" --station "$work/$code/station.ini" || true
  for axis in 1 2; do start_sensor "$work/$code/b$axis" $code; done
  "$bin/qx-bare-loop" "$work/$code/b1/tty" "$baud" "$seconds" run > "$work/$code/bare1" 2>/dev/null &
  b1=$!
  "$bin/qx-bare-loop" "$work/$code/b2/tty" "$baud" "$seconds" run > "$work/$code/bare2" 2>/dev/null
  wait $b1
  gaps=$(awk -F'\t' 'seen && NF >= 6 { print $6 } /^TIME\[s\]/ { seen = 1 }' "$work/$code/station.txt" | sort -g |
    awk '{ g[++n] = $1 } END { if (n == 0) print "- -"; else printf "%.3f %.3f", g[int((n + 1) / 2)], g[n] }')
  read -r median largest <<< "$gaps"
  for axis in 1 2; do
    rate=$(run_rate "$work/$code/s$axis/sim.log")
    bare=$(tr -d ' \n' < "$work/$code/bare$axis")
    ratio=$(calc "%.3f" "$rate / $bare")
    pass=$(awk -v r="$ratio" 'BEGIN { print (r >= 0.97) ? "yes" : "NO" }')
    echo "| $baud | $axis | $rate | $bare | $ratio | $pass | $median | $largest |"
  done
  kill $(jobs -p) 2>/dev/null || true
  wait 2>/dev/null || true
done
