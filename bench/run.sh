#!/usr/bin/env bash
# The benchmark table: for 19200, 57600 and 115200 baud, one run of the real
# program against qx-sensor-sim on a pseudo-terminal, in a virtual screen:
#
#   start-up    from launch to the main window on screen;
#   handshake   from the first byte of the dummy frame to the last byte of
#               the last reply of the handshake, against its floor (the
#               pauses of the sequence + the line time of its frames);
#   idle        CPU and wake-ups (blocking waits) with the window open and
#               nothing to do;
#   RUN, VIDEO  samples / cycles per second, CPU while streaming, and the
#               rate of qx-bare-loop (the same exchanges and nothing else)
#               against a fresh sensor at the same rate, right after;
#   memory      the program's peak resident set.
#
#   bench/run.sh [SECONDS [IDLE_SECONDS]]   (after scripts/build.sh)
#
# SECONDS (default 10) is the length of each RUN and VIDEO measurement,
# IDLE_SECONDS (default 30) that of the idle one.  Needs Xvfb, xdotool and
# strace (apt-get install xvfb xdotool strace).  QX_BENCH_RATES="4" measures
# only the rates given (codes 1 19200, 3 57600, 4 115200); QX_BENCH_CAPTURE=1
# runs the program with --capture (bench/capture.sh compares the two),
# QX_BENCH_PUBLISH=1 with PUBLISH on to a mosquitto of its own on 127.0.0.1.
#
# Two more rows at 115200 baud follow, unless QX_BENCH_EXTRA=0:
#   sinks       the same run with --capture and PUBLISH both on;
#   station     two sensors recorded at once (`--port A --port B record`,
#               each axis a process of its own, RUN at full rate): the
#               axes' mean RUN rate against qx-bare-loop on both lines at
#               once, and the CPU of the station and its axes together per
#               measured value (both axes' values counted).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${QX_BENCH_BIN:-build/bin}
run_seconds=${1:-10}
idle_seconds=${2:-30}
work=$(mktemp -d /tmp/qx-bench-XXXXXX)
ticks=$(getconf CLK_TCK)

cleanup() {
  local pids
  pids=$(jobs -p)
  [ -n "$pids" ] && kill $pids 2>/dev/null || true
  [ -n "${broker:-}" ] && kill "$broker" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
broker=""
broker_port=""

for tool in Xvfb xdotool strace; do
  command -v $tool >/dev/null || { echo "bench/run.sh needs $tool (apt-get install xvfb xdotool strace)" >&2; exit 1; }
done

# One virtual screen for every run, on a display number nobody else uses
# (Xvfb picks it and says which).  -noreset: without it the server starts
# afresh whenever its last client leaves (each xdotool look below), and a
# program connecting meanwhile is turned away.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$work/display" 2>/dev/null &
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "bench/run.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -1 "$work/display")

baud_of() { case $1 in 1) echo 19200;; 3) echo 57600;; 4) echo 115200;; esac; }
now() { date +%s.%N; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
calc() { awk "BEGIN{printf \"$1\", $2}"; }
# Number of frames with command $2 in the sim log $1.
count_cmd() { awk -v c="$2" '$2 == "cmd" && $3 == c {n++} END {print n + 0}' "$1"; }
# Waits until the log holds `count` frames of `command` while process `pid`
# lives; fails after 60 s.
wait_for_cmd() {  # log command count pid
  local tries=0
  while [ "$(count_cmd "$1" "$2")" -lt "$3" ]; do
    kill -0 "$4" 2>/dev/null || { echo "the program ended early" >&2; return 1; }
    tries=$((tries + 1)); [ $tries -gt 3000 ] && { echo "no command $2 from the program" >&2; return 1; }
    sleep 0.02
  done
}
# CPU seconds per second of process $1 over $2 seconds.
cpu_share() {
  local c0 t0 c1 t1
  c0=$(cpu_ticks "$1"); t0=$(now)
  sleep "$2"
  c1=$(cpu_ticks "$1"); t1=$(now)
  calc "%.4f" "($c1 - $c0) / $ticks / ($t1 - $t0)"
}

# The handshake: dummy frame, echo, identification, hardware information,
# two parameter sets, four threshold blocks (request + reply bytes), with
# pauses of 0.05, 0.05, 0.05, 0.1 and 0.1 s.
handshake_bytes=$((36 + 72 + 36 + 72 + 72 + 2 * 72 + 4 * (36 + 128)))
handshake_pauses=0.35

# The program at one rate: prints
#   window handshake floor idle_cpu idle_wakeups run_rate run_cpu video_rate video_cpu peak_mb
product() {
  local code=$1 baud dir="$work/$1"
  baud=$(baud_of "$code")
  mkdir -p "$dir"
  cp "$bin/M-OPT-QX-Vizoz" "$bin"/*.uir "$bin"/*.bmp "$dir/"
  printf '[CONNECTION]\r\nCOM Port = 1\r\nBAUDRATE = %s\r\n\r\n' "$code" > "$dir/QX-Vizoz.ini"
  if [ -n "${QX_BENCH_PUBLISH:-}" ]; then
    [ -n "$broker_port" ] || { echo "bench/run.sh: no broker" >&2; return 1; }
    printf '[MQTT]\r\nPublish = 1\r\nBroker = mqtt://127.0.0.1:%s\r\nPrefix = bench/%s\r\nSpool = %s\r\n\r\n' \
      "$broker_port" "$code" "$dir/spool" >> "$dir/QX-Vizoz.ini"
  fi
  # Seconds from the start of the event loop: idle, RUN, STOP, VIDEO, STOP, close.
  local run_at video_at end_at
  run_at=$(calc "%.1f" "$idle_seconds + 3")
  video_at=$(calc "%.1f" "$run_at + $run_seconds + 2")
  end_at=$(calc "%.1f" "$video_at + $run_seconds + 2")
  printf '%s press main 4\n%s press main 3\n%s press main 5\n%s press main 3\n%s close\n' \
    "$run_at" "$(calc "%.1f" "$video_at - 0.5")" "$video_at" "$end_at" "$(calc "%.1f" "$end_at + 0.5")" \
    > "$dir/bench.script"
  "$bin/qx-sensor-sim" --link "$dir/tty" --baud "$code" --log 2> "$dir/sim.log" &
  local sim=$!
  while [ ! -e "$dir/tty" ]; do sleep 0.02; done

  local t0 t1 pid
  t0=$(now)
  local capture=()
  [ -n "${QX_BENCH_CAPTURE:-}" ] && capture=(--capture "$dir/bench.qxcap")
  (cd "$dir" && exec env QX_COM1="$dir/tty" ./M-OPT-QX-Vizoz --script bench.script "${capture[@]}" 2> "$dir/program.err") &
  pid=$!
  until xdotool search --onlyvisible --name '^M-OPT-QX-Vizoz$' >/dev/null 2>&1; do
    if ! kill -0 "$pid" 2>/dev/null; then
      local status=0
      wait "$pid" || status=$?
      echo "the program ended before its window showed (exit status $status):" >&2
      tail -5 "$dir/program.err" >&2
      kill "$sim"
      return 1
    fi
    sleep 0.005
  done
  t1=$(now)
  local window
  window=$(calc "%.3f" "$t1 - $t0")

  # Handshake from the sim's log: first byte of the dummy frame to the last
  # byte of the fourth block.
  wait_for_cmd "$dir/sim.log" 9 4 "$pid" || { kill "$pid" "$sim" 2>/dev/null; return 1; }
  local handshake floor
  handshake=$(awk -v b="$baud" '$2 == "cmd" { if (!first) first = $1 - 360 / b; if ($3 == 9 && ++n == 4) last = $1 + 0.001 + 1280 / b }
    END {printf "%.3f", last - first}' "$dir/sim.log")
  floor=$(calc "%.3f" "$handshake_pauses + $handshake_bytes * 10 / $baud")

  # Idle, well inside the idle part of the script.
  sleep 2
  local idle_window idle_cpu wakeups
  idle_window=$(calc "%.1f" "$idle_seconds - 1")
  timeout "$idle_window" strace -f -c -e trace=poll,ppoll,select,pselect6,epoll_wait -p "$pid" -o "$dir/strace.txt" 2>/dev/null &
  local tracer=$!
  idle_cpu=$(cpu_share "$pid" "$idle_window")
  wait $tracer 2>/dev/null || true
  wakeups=$(awk '$NF ~ /^(poll|ppoll|select|pselect6|epoll_wait)$/ {n += $4} END {print n + 0}' "$dir/strace.txt")
  wakeups=$(calc "%.2f" "$wakeups / $idle_window")

  # RUN, then VIDEO: sampled once the stream is steady.
  wait_for_cmd "$dir/sim.log" 8 2 "$pid" || { kill "$pid" "$sim" 2>/dev/null; return 1; }
  sleep 0.5
  local run_cpu video_cpu
  run_cpu=$(cpu_share "$pid" "$run_seconds")
  wait_for_cmd "$dir/sim.log" 9 6 "$pid" || { kill "$pid" "$sim" 2>/dev/null; return 1; }
  sleep 0.5
  video_cpu=$(cpu_share "$pid" "$run_seconds")
  local peak
  peak=$(awk '/VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$pid/status")
  wait "$pid" || true
  kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true

  # Rates from the log: a command-8 request followed by another is a RUN
  # sample, one followed by block requests a VIDEO cycle.
  local rates
  rates=$(awk '$2 == "cmd" { if (prev == 8) { if ($3 == 8) { r[++nr] = pt } else if ($3 == 9) { v[++nv] = pt } }
                             prev = $3; pt = $1 }
    END { printf "%.2f %.2f", (nr - 1) / (r[nr] - r[1]), (nv - 1) / (v[nv] - v[1]) }' "$dir/sim.log")
  local run_rate video_rate
  read -r run_rate video_rate <<< "$rates"
  echo "$window $handshake $floor $idle_cpu $wakeups $run_rate $run_cpu $video_rate $video_cpu $peak"
}

# A mosquitto of our own on 127.0.0.1 (once), for PUBLISH.
start_broker() {
  [ -n "$broker" ] && return 0
  command -v mosquitto >/dev/null || [ -x /usr/sbin/mosquitto ] ||
    { echo "bench/run.sh: PUBLISH needs mosquitto (apt-get install mosquitto)" >&2; return 1; }
  broker_port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  {
    echo "listener $broker_port 127.0.0.1"
    echo "allow_anonymous true"
    echo "persistence false"
    [ "$(id -u)" -eq 0 ] && echo "user root"
  } > "$work/mosquitto.conf"
  "$(command -v mosquitto || echo /usr/sbin/mosquitto)" -c "$work/mosquitto.conf" 2> "$work/mosquitto.log" &
  broker=$!
  for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$broker_port") 2>/dev/null && return 0; sleep 0.05; done
  echo "bench/run.sh: mosquitto did not start" >&2
  return 1
}

# CPU ticks of a process and its children (the station's axes).
tree_ticks() {
  local total=0 p
  for p in "$1" $(pgrep -P "$1" 2>/dev/null); do
    [ -r "/proc/$p/stat" ] && total=$((total + $(cpu_ticks "$p" 2>/dev/null || echo 0)))
  done
  echo "$total"
}

# Two sensors at 115200 baud recorded by the station for SECONDS, then
# the bare loop on both lines at once.  Prints
#   mean_axis_rate mean_bare_rate cpu_share values_per_second
station() {
  local dir="$work/station" a sims=""
  mkdir -p "$dir"
  # The sensors' output goes nowhere: this function's output is the row,
  # read up to its end by the caller.
  for a in 1 2; do
    mkdir -p "$dir/s$a" "$dir/b$a"
    "$bin/qx-sensor-sim" --link "$dir/s$a/tty" --baud 4 --log > /dev/null 2> "$dir/s$a/sim.log" &
    sims="$sims $!"
  done
  for a in 1 2; do while [ ! -e "$dir/s$a/tty" ]; do sleep 0.02; done; done
  "$bin/M-OPT-QX-Vizoz" --port "$dir/s1/tty" --port "$dir/s2/tty" --baud 115200 record \
    --samples $(( (run_seconds + 10) * 10 )) --interval 0.1 --out "$dir/station.txt" --station "$dir/station.ini" \
    > /dev/null 2>&1 &
  local pid=$!
  wait_for_cmd "$dir/s1/sim.log" 8 2 "$pid" && wait_for_cmd "$dir/s2/sim.log" 8 2 "$pid" ||
    { kill "$pid" $sims 2>/dev/null; return 1; }
  sleep 1
  local c0 t0 c1 t1 n0 n1
  c0=$(tree_ticks "$pid"); n0=$(( $(count_cmd "$dir/s1/sim.log" 8) + $(count_cmd "$dir/s2/sim.log" 8) )); t0=$(now)
  sleep "$run_seconds"
  c1=$(tree_ticks "$pid"); n1=$(( $(count_cmd "$dir/s1/sim.log" 8) + $(count_cmd "$dir/s2/sim.log" 8) )); t1=$(now)
  local axes
  axes=$(pgrep -P "$pid" 2>/dev/null || true)
  kill -TERM "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  [ -n "$axes" ] && kill $axes 2>/dev/null || true
  local rates="" bares="" r
  for a in 1 2; do
    r=$(awk '$2 == "cmd" { if (prev == 8 && $3 == 8) t[++n] = pt; prev = $3; pt = $1 }
             END { if (n < 2) print 0; else printf "%.2f", (n - 1) / (t[n] - t[1]) }' "$dir/s$a/sim.log")
    rates="$rates $r"
  done
  kill $sims 2>/dev/null || true
  sims=""
  for a in 1 2; do
    "$bin/qx-sensor-sim" --link "$dir/b$a/tty" --baud 4 > /dev/null 2>&1 &
    sims="$sims $!"
  done
  for a in 1 2; do while [ ! -e "$dir/b$a/tty" ]; do sleep 0.02; done; done
  "$bin/qx-bare-loop" "$dir/b1/tty" 115200 "$run_seconds" run > "$dir/bare1" 2>/dev/null &
  local b1=$!
  "$bin/qx-bare-loop" "$dir/b2/tty" 115200 "$run_seconds" run > "$dir/bare2" 2>/dev/null
  wait $b1
  kill $sims 2>/dev/null || true
  wait $sims 2>/dev/null || true
  bares="$(cat "$dir/bare1") $(cat "$dir/bare2")"
  read -r r1 r2 <<< "$rates"
  read -r q1 q2 <<< "$bares"
  echo "$(calc "%.2f" "($r1 + $r2) / 2") $(calc "%.2f" "($q1 + $q2) / 2")" \
       "$(calc "%.4f" "($c1 - $c0) / $ticks / ($t1 - $t0)") $(calc "%.2f" "($n1 - $n0) / ($t1 - $t0)")"
}

# The bare loop in one mode against a fresh sensor at the same rate.
bare() {
  local code=$1 mode=$2 dir="$work/bare-$1-$2"
  mkdir -p "$dir"
  "$bin/qx-sensor-sim" --link "$dir/tty" --baud "$code" 2>/dev/null &
  local sim=$!
  while [ ! -e "$dir/tty" ]; do sleep 0.02; done
  "$bin/qx-bare-loop" "$dir/tty" "$(baud_of "$code")" "$run_seconds" "$mode" 2> "$dir/cpu"
  kill $sim 2>/dev/null || true; wait $sim 2>/dev/null || true
}

echo "$(date -u +%Y-%m-%d), $(nproc) cores, RUN/VIDEO ${run_seconds} s each, idle ${idle_seconds} s"
echo
echo "| baud | RUN /s | bare | ratio | CPU | CPU ms per RUN value | bare's | VIDEO /s | bare | ratio | CPU | CPU ms per VIDEO cycle | bare's | idle CPU | idle wake-ups/s | start-up to window s | handshake s | floor s | ratio | peak MB |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
# One row of the table for the program at rate code $1, labelled $2.
product_row() {
  local code=$1 label=$2 result
  if ! result=$(product $code); then
    echo "| $label | failed: see the messages above |"
    return
  fi
  read -r window handshake floor idle_cpu wakeups run_rate run_cpu video_rate video_cpu peak <<< "$result"
  run_bare=$(bare $code run)
  video_bare=$(bare $code video)
  echo "| $label | $run_rate | $run_bare | $(calc "%.3f" "$run_rate / $run_bare") | $(calc "%.3f" "$run_cpu")" \
       "| $(calc "%.3f" "1000 * $run_cpu / $run_rate") | $(cat "$work/bare-$code-run/cpu")" \
       "| $video_rate | $video_bare | $(calc "%.3f" "$video_rate / $video_bare") | $(calc "%.3f" "$video_cpu")" \
       "| $(calc "%.2f" "1000 * $video_cpu / $video_rate") | $(calc "%.2f" "$(cat "$work/bare-$code-video/cpu")")" \
       "| $(calc "%.4f" "$idle_cpu") | $wakeups | $window | $handshake | $floor | $(calc "%.3f" "$handshake / $floor") | $peak |"
}

if [ -n "${QX_BENCH_PUBLISH:-}" ] || [ "${QX_BENCH_EXTRA:-1}" != 0 ]; then
  start_broker || exit 1
fi
for code in ${QX_BENCH_RATES:-1 3 4}; do
  label=$(baud_of $code)
  [ -n "${QX_BENCH_CAPTURE:-}" ] && label="$label capture"
  [ -n "${QX_BENCH_PUBLISH:-}" ] && label="$label publish"
  product_row $code "$label"
done
if [ "${QX_BENCH_EXTRA:-1}" != 0 ]; then
  QX_BENCH_CAPTURE=1 QX_BENCH_PUBLISH=1 product_row 4 "115200 capture + publish"
  if result=$(station); then
    read -r axis_rate axis_bare station_cpu station_values <<< "$result"
    echo "| 115200 station, 2 sensors (per axis) | $axis_rate | $axis_bare | $(calc "%.3f" "$axis_rate / $axis_bare")" \
         "| $(calc "%.3f" "$station_cpu") | $(calc "%.3f" "1000 * $station_cpu / $station_values") | - | - | - | - | - | - | - | - | - | - | - | - | - | - |"
  else
    echo "| 115200 station, 2 sensors | failed: see the messages above |"
  fi
fi
