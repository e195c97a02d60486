#!/usr/bin/env bash
# The publisher's figures, against a mosquitto of its own on 127.0.0.1:
#
#   drain    a backlog of COUNT measurements (default 1080000: one hour at
#            300 samples a second) spooled and then sent to the broker:
#            microseconds per spooled measurement on the acquisition's
#            thread, messages per second drained, and the minutes the
#            backlog took;
#   RUN      the publish verb with RUN at 115200 baud against qx-sensor-sim
#            for SECONDS: samples per second, the CPU of the publisher's
#            thread (qx-publish) and of the whole program.
#
#   bench/publish.sh [SECONDS [COUNT]]   (after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${QX_BENCH_BIN:-build/bin}
seconds=${1:-20}
count=${2:-1080000}
work=$(mktemp -d /tmp/qx-bench-publish-XXXXXX)
ticks=$(getconf CLK_TCK)

cleanup() {
  local pids
  pids=$(jobs -p)
  [ -n "$pids" ] && kill $pids 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

calc() { awk "BEGIN{printf \"$1\", $2}"; }
now() { date +%s.%N; }
# CPU ticks of a process, or of one of its threads by name.
proc_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
thread_ticks() {
  local t
  for t in /proc/"$1"/task/*; do
    [ "$(cat "$t/comm")" = "$2" ] && { awk '{print $14 + $15}' "$t/stat"; return; }
  done
  echo 0
}
free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

port=$(free_port)
{
  echo "listener $port 127.0.0.1"
  echo "allow_anonymous true"
  echo "persistence false"
  [ "$(id -u)" -eq 0 ] && echo "user root"
} > "$work/mosquitto.conf"
/usr/sbin/mosquitto -c "$work/mosquitto.conf" 2> "$work/mosquitto.log" &
for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.05; done

read -r append_us drain_rate drain_cpu < <("$bin/qx-publish-drain" "$work/drain-spool" "$port" "$count")
drain_minutes=$(calc "%.2f" "$count / $drain_rate / 60")

"$bin/qx-sensor-sim" --link "$work/tty" --baud 4 --seconds $((seconds + 30)) 2>/dev/null &
while [ ! -e "$work/tty" ]; do sleep 0.02; done
"$bin/M-OPT-QX-Vizoz" --port "$work/tty" --baud 115200 publish --broker "mqtt://127.0.0.1:$port" \
  --prefix bench/run --spool "$work/run-spool" 2> "$work/publish.log" &
pid=$!
# Measured once RUN streams.
sleep 3
p0=$(proc_ticks $pid); q0=$(thread_ticks $pid qx-publish); t0=$(now)
first=$(tail -qn1 "$work"/run-spool/*.jsonl 2>/dev/null | sed -n 's/^{"seq":\([0-9]*\),.*/\1/p' | sort -n | tail -1)
sleep "$seconds"
last=$(tail -qn1 "$work"/run-spool/*.jsonl 2>/dev/null | sed -n 's/^{"seq":\([0-9]*\),.*/\1/p' | sort -n | tail -1)
p1=$(proc_ticks $pid); q1=$(thread_ticks $pid qx-publish); t1=$(now)
kill -TERM $pid; wait $pid || true
elapsed=$(calc "%.3f" "$t1 - $t0")
run_rate=$(calc "%.1f" "($last - $first) / $elapsed")
thread_cpu=$(calc "%.4f" "($q1 - $q0) / $ticks / $elapsed")
process_cpu=$(calc "%.4f" "($p1 - $p0) / $ticks / $elapsed")
sink_cpu=$(calc "%.4f" "$append_us * $run_rate / 1000000")

echo "$(date -u +%Y-%m-%d), $(nproc) cores, backlog $count, RUN ${seconds} s at 115200 baud"
echo
echo "| spool µs/measurement | drain msg/s | backlog drained in min | drain CPU | RUN /s | publisher thread CPU | spooling CPU (µs × rate) | program CPU |"
echo "|---|---|---|---|---|---|---|---|"
echo "| $append_us | $drain_rate | $drain_minutes | $drain_cpu | $run_rate | $thread_cpu | $sink_cpu | $process_cpu |"
