#!/usr/bin/env bash
# Where the processor time of streaming goes: runs the program in a virtual
# screen against qx-sensor-sim at 115200 baud, presses RUN, then VIDEO, and
# records each for SECONDS with `perf record` (DWARF call graphs), then
# prints the entries with the largest inclusive share of each.
#
#   bench/profile.sh [SECONDS] [ENTRIES]     (after scripts/build.sh)
#
# Needs Xvfb and perf (apt-get install xvfb linux-perf).  The recordings
# stay in the printed folder for `perf report -i`.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${QX_BENCH_BIN:-build/bin}
seconds=${1:-8}
entries=${2:-40}
work=$(mktemp -d /tmp/qx-profile-XXXXXX)
for tool in Xvfb perf; do
  command -v $tool >/dev/null || { echo "bench/profile.sh needs $tool (apt-get install xvfb linux-perf)" >&2; exit 1; }
done
cleanup() {
  local pids
  pids=$(jobs -p)
  [ -n "$pids" ] && kill $pids 2>/dev/null || true
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$work/display" 2>/dev/null &
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$work/display")

cp "$bin/M-OPT-QX-Vizoz" "$bin"/*.uir "$bin"/*.bmp "$work/"
printf '[CONNECTION]\r\nCOM Port = 1\r\nBAUDRATE = 4\r\n\r\n' > "$work/QX-Vizoz.ini"
run_at=4
video_at=$((run_at + seconds + 3))
end_at=$((video_at + seconds + 3))
printf '%s press main 4\n%s press main 3\n%s press main 5\n%s press main 3\n%s close\n' \
  "$run_at" "$((video_at - 1))" "$video_at" "$end_at" "$((end_at + 1))" > "$work/profile.script"
"$bin/qx-sensor-sim" --link "$work/tty" --baud 4 2> /dev/null &
while [ ! -e "$work/tty" ]; do sleep 0.02; done
(cd "$work" && exec env QX_COM1="$work/tty" ./M-OPT-QX-Vizoz --script profile.script 2>/dev/null) &
pid=$!

record() {  # name start_second
  sleep "$2"
  perf record -q -F 2000 --call-graph dwarf,16384 -p "$pid" -o "$work/$1.data" -- sleep "$seconds" 2>/dev/null
}
started=$(date +%s.%N)
at() { awk -v s="$started" -v t="$1" -v n="$(date +%s.%N)" 'BEGIN{d = s + t - n; printf "%.2f", d < 0 ? 0 : d}'; }
record run "$(at $((run_at + 1)))"
record video "$(at $((video_at + 1)))"
wait "$pid" || true

for phase in run video; do
  echo "== $phase: inclusive share of the program's samples =="
  perf report -i "$work/$phase.data" --children --no-demangle --stdio --percent-limit 2 \
      -g none --sort symbol 2>/dev/null |
    grep -E '^ +[0-9]' | head -n "$entries" | c++filt | cut -c1-150 || true
done
echo "recordings: $work"
