#!/usr/bin/env bash
# Fault soak: the real program (offscreen) against qx-sensor-sim on a
# pseudo-terminal for MINUTES (default 10), while an operator script cycles
# TRY TO CONNECT, RUN, VIDEO, SEND, GET, TEACH and a recording, and faults
# are switched on at random moments through the sensor's control pipe and
# cleared again a few seconds later.
#
#   bench/soak.sh [MINUTES] [SEED]        (after scripts/build.sh; needs python3)
#   bench/soak.sh quick [SEED]            (4 minutes: every broker fault once)
#
# It passes when the program never crashes and never hangs (every script
# step runs within a second of its time), its memory stays flat, each record
# file holds exactly as many lines as the sample counter said, and every
# fault ends: after each one is cleared, the next full cycle runs clean with
# the buttons usable again.  One line per fault kind: injected; seen (a step
# it hit showed a failure text); ended (every step it hit ended with a good
# or a failure text, none still waiting); recovered.
#
# Fault kinds and how each is switched on and off: the FAULTS table below.
# A kind is added with one line there (and, if it shows a status text of its
# own, that text in FAULT_TEXTS of the analysis).
#
# Meanwhile the program publishes every measurement (the [MQTT] settings,
# PUBLISH on from the start) to a mosquitto of the soak's own on 127.0.0.1,
# read by a persistent QoS 1 subscriber, and the broker has faults of its
# own, on a schedule of their own, each starting just before a RUN step:
# stopped for a while, restarted at once, refusing the program's login (an
# access list without it) and listening elsewhere (nothing on its port).
# It passes only when every measurement the program spooled reached the
# subscriber and the spool is empty at the end.  One line per broker fault
# kind: injected; measurements spooled while it lasted; delivered (every one
# of them reached the subscriber).  Needs mosquitto and mosquitto-clients.
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
if [ "${1:-}" = quick ]; then
  quick=1
  shift
  set -- 4 "$@"
fi
minutes=${1:-10}
seed=${2:-$RANDOM}
bin=build/bin
command -v python3 >/dev/null || { echo "soak.sh: python3 is needed for the analysis"; exit 1; }
for tool in /usr/sbin/mosquitto mosquitto_sub mosquitto_passwd; do
  command -v $tool >/dev/null || { echo "soak.sh: $tool is needed (packages mosquitto, mosquitto-clients)"; exit 1; }
done
work=$(mktemp -d /tmp/qx-soak-XXXXXX)
keep_work=${QX_SOAK_KEEP:-0}
cleanup() {
  kill $(jobs -p) 2>/dev/null || true
  # Either may have ended already; that is no failure of the soak.
  [ -s "$work/broker.pid" ] && kill "$(cat "$work/broker.pid")" 2>/dev/null || true
  [ -s "$work/subscriber.pid" ] && kill "$(cat "$work/subscriber.pid")" 2>/dev/null || true
  wait 2>/dev/null || true
  [ "$keep_work" = 1 ] || rm -rf "$work"
}
trap cleanup EXIT
RANDOM=$seed

# kind | command that switches it on | command that switches it off
FAULTS=(
  "silence|fault no-answer|clear no-answer"
  "late-reply|fault late=2|clear late"
  "wrong-sync|fault wrong-sync|clear wrong-sync"
  "wrong-frame-type|fault data-frame|clear data-frame"
  "short-frame|fault short-frame=20|clear short-frame"
  "extra-bytes|fault extra-bytes=6|clear extra-bytes"
  "baud-mismatch|baud 3|baud 1"
  "cable-pulled|pull|plug"
)

cycle=32   # seconds per operator cycle
seconds=$((minutes * 60))
cycles=$((seconds / cycle))

# ---- The broker and its subscriber -------------------------------------------
# The broker's faults: each is a configuration it is started with (the
# normal one again when the fault ends), or none while it is stopped.
BROKER_FAULTS=(stopped restarted refusing elsewhere)
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
broker_port=$(free_port)
mkdir -p "$work/broker"
mosquitto_passwd -c -b "$work/broker/passwords" someone-else not-the-program > /dev/null
chmod 0644 "$work/broker/passwords"
broker_conf() {  # normal | refusing | elsewhere
  local port=$broker_port
  [ "$1" = elsewhere ] && port=$((broker_port == 65535 ? broker_port - 1 : broker_port + 1))
  {
    echo "per_listener_settings false"
    echo "persistence true"
    echo "persistence_location $work/broker/"
    echo "max_queued_messages 0"   # the subscriber's queue is never cut
    [ "$(id -u)" -eq 0 ] && echo "user root"
    if [ "$1" = refusing ]; then
      echo "allow_anonymous false"
      echo "password_file $work/broker/passwords"
    else
      echo "allow_anonymous true"
    fi
    echo "listener $port 127.0.0.1"
  } > "$work/broker/$1.conf"
  echo $port
}
accepts() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
broker_start() {
  local port
  port=$(broker_conf "$1")
  /usr/sbin/mosquitto -c "$work/broker/$1.conf" >> "$work/broker/mosquitto.log" 2>&1 &
  echo $! > "$work/broker.pid"
  for _ in $(seq 200); do accepts $port && return 0; sleep 0.05; done
  echo "soak.sh: the broker did not start ($1)" >&2
}
# SIGTERM: the broker saves what it holds for the subscriber and ends.
broker_stop() {
  local pid
  pid=$(cat "$work/broker.pid")
  kill -TERM "$pid" 2>/dev/null || true
  while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
  : > "$work/broker.pid"
}
broker_start normal
# The plant's historian: a persistent session, so that what arrives while
# it is away from a restarted broker is kept for it.  mosquitto_sub gives up
# on a refused login; it is started again.
( while :; do
    mosquitto_sub -h 127.0.0.1 -p $broker_port -t 'soak/#' -q 1 -c -i soak-historian -v \
      >> "$work/received.txt" 2>> "$work/subscriber.err" &
    echo $! > "$work/subscriber.pid"
    wait $! || true
    sleep 0.5
  done ) &
subscriber=$!
for _ in $(seq 100); do grep -q soak-historian "$work/broker/mosquitto.log" 2>/dev/null && break; sleep 0.05; done

# ---- The program's directory ------------------------------------------------
cp "$bin/M-OPT-QX-Vizoz" "$bin"/*.uir "$bin"/*.bmp "$work/"
printf '[CONNECTION]\r\nCOM Port = 1\r\nBAUDRATE = 1\r\n\r\n[MQTT]\r\nPublish = 1\r\nBroker = mqtt://127.0.0.1:%s\r\nPrefix = soak/line1\r\nSpool = %s\r\n\r\n' \
  "$broker_port" "$work/spool" > "$work/QX-Vizoz.ini"
mkdir -p "$work/snap" "$work/rec"

# ---- The operator script: one cycle every $cycle seconds ----------------------
# Each step is followed by a snapshot; its name says the cycle and the step.
{
  echo "# soak: $cycles cycles of $cycle s"
  echo "0 snapshot $work/loop-start.json"   # marks when the script's clock starts
  for ((c = 0; c < cycles; c++)); do
    t=$((c * cycle + 2))
    at() { awk -v t="$t" -v d="$1" 'BEGIN { printf "%.2f", t + d }'; }
    # Each snapshot comes after the longest its step can take with every
    # reply timing out, so it shows how the step ended.
    echo "$(at 0.0) press main \"CONNECT button\""
    echo "$(at 0.3) press conn \"TRY TO CONNECT button\""
    echo "$(at 5.0) press conn \"ACCEPT COM SETTINGS button\""
    echo "$(at 5.2) press conn \"DISCARD COM SETTINGS button\""
    echo "$(at 5.5) snapshot $work/snap/$c-connect.json"
    echo "$(at 5.7) press main \"RUN button\""
    echo "$(at 8.5) snapshot $work/snap/$c-run.json"
    echo "$(at 8.7) press main \"STOP button\""
    echo "$(at 9.2) press main \"VIDEO button\""
    echo "$(at 12.2) snapshot $work/snap/$c-video.json"
    # STOP lets a VIDEO exchange on the line finish (up to its 1.5 s time-out
    # with a silent sensor, the sensor buttons dimmed meanwhile): SEND waits.
    echo "$(at 12.4) press main \"STOP button\""
    echo "$(at 14.2) press main \"SEND button\""
    echo "$(at 17.6) snapshot $work/snap/$c-send.json"
    echo "$(at 17.8) press main \"GET button\""
    echo "$(at 21.4) snapshot $work/snap/$c-get.json"
    echo "$(at 21.6) press main \"parameter set II toggle\""
    echo "$(at 21.9) press para2 \"TEACH button\""
    echo "$(at 26.8) snapshot $work/snap/$c-teach.json"
    echo "$(at 27.0) press main \"recorder toggle\""
    echo "$(at 27.2) answer file $work/rec/$c.dat"
    echo "$(at 27.3) press rec \"file button\""
    echo "$(at 27.5) set rec \"samples field\" 5"
    echo "$(at 27.6) set rec \"interval field\" 0.5"
    echo "$(at 27.8) press rec \"START button\""
    echo "$(at 31.8) snapshot $work/snap/$c-record.json"
  done
  echo "$((cycles * cycle + 3)) close"
} > "$work/soak.script"

# ---- Sensor and program -------------------------------------------------------
"$bin/qx-sensor-sim" --link "$work/tty" --control "$work/control" --model QX-25 --motion sweep \
  2> "$work/sim.log" &
sim=$!
for _ in $(seq 100); do [ -e "$work/tty" ] && [ -p "$work/control" ] && break; sleep 0.05; done
tell() { echo "$1" > "$work/control"; }

# Seconds of the soak on a clock that does not jump (the wall clock may).
uptime() { awk '{ print $1 }' /proc/uptime; }
start=$(uptime)
(cd "$work" && QX_COM1="$work/tty" QT_QPA_PLATFORM=offscreen exec ./M-OPT-QX-Vizoz --script soak.script \
  > program.out 2> program.err) &
program=$!
sleep 0.5
pid=$(pgrep -P $program -f M-OPT-QX-Vizoz || echo $program)
echo "soak: $minutes min, seed $seed, $cycles cycles, work $work"

# ---- Faults at random moments, and the program's memory and CPU ---------------
ticks=$(getconf CLK_TCK)
now() { awk -v s="$start" -v n="$(uptime)" 'BEGIN { printf "%.2f", n - s }'; }
sample() {
  [ -r "/proc/$pid/status" ] || return 0
  local rss cpu
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
  cpu=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  echo "$(now) $rss $cpu" >> "$work/memory.log"
}
: > "$work/faults.log"
# Each kind in turn, in a shuffled order: switched on at a random moment of
# a cycle, held 3 to 8 s, switched off; then the program has the rest of
# that cycle and one whole cycle more before the next fault.
for _ in $(seq 400); do [ -e "$work/loop-start.json" ] && break; sleep 0.02; done
loop_start=$(now)
next_cycle_start() {  # the first cycle start after now, in seconds of the soak
  awk -v t="$(now)" -v o="$loop_start" -v c=$cycle 'BEGIN { n = int((t - o - 2) / c) + 1; if (n < 0) n = 0; printf "%.2f", o + 2 + n * c }'
}
# The broker's faults, on their own schedule: each kind once a round in a
# shuffled order, each switched on 1.5 to 5.5 s into a cycle (just before its
# RUN step, so that measurements are spooled while it lasts; a restart 6.5
# to 8.5 s into it, while RUN publishes) after a pause
# of up to 40 s (quick: none), held 8 to 27 s (quick: 8 to 12 s).  Each on
# and off is logged with the highest seq spooled at that moment.
spooled_seq() {
  local newest seq=""
  newest=$(ls "$work/spool"/*.jsonl 2>/dev/null | tail -1)
  [ -n "$newest" ] && seq=$(tail -n1 "$newest" | sed -n 's/^{"seq":\([0-9]*\),.*/\1/p')
  echo "${seq:-0}"
}
wait_until() {
  local d
  d=$(awk -v u="$1" -v t="$(now)" 'BEGIN { d = u - t; printf "%.2f", (d > 0 ? d : 0) }')
  sleep "$d"
}
broker_faults() {
  RANDOM=$((seed + 1))
  local order=() kind at offset hold i j x
  local end=$((seconds - 3 * cycle))
  : > "$work/broker-faults.log"
  while :; do
    if [ ${#order[@]} -eq 0 ]; then
      order=("${BROKER_FAULTS[@]}")
      for ((i = ${#order[@]} - 1; i > 0; i--)); do
        j=$((RANDOM % (i + 1))); x=${order[i]}; order[i]=${order[j]}; order[j]=$x
      done
    fi
    kind=${order[0]}
    order=("${order[@]:1}")
    # A restart lands in the RUN step itself, with messages in flight.
    if [ "$kind" = restarted ]; then offset=$((65 + RANDOM % 20)); else offset=$((15 + RANDOM % 40)); fi
    at=$(awk -v t="$(now)" -v g=$((quick ? 0 : RANDOM % 40)) -v o="$loop_start" -v c=$cycle -v r=$offset \
      'BEGIN { n = int((t + g - o - 2) / c) + 1; if (n < 0) n = 0; printf "%.2f", o + 2 + n * c + r / 10 }')
    hold=$((quick ? 8 + RANDOM % 5 : 8 + RANDOM % 20))
    [ "$kind" = restarted ] && hold=0
    [ "$(awk -v s="$at" -v h=$hold -v e=$end 'BEGIN { print (s + h < e) }')" = 1 ] || break
    wait_until "$at"
    echo "$(now) on $kind $(spooled_seq)" >> "$work/broker-faults.log"
    broker_stop
    case $kind in
      refusing|elsewhere) broker_start $kind ;;
    esac
    sleep $hold
    [ -s "$work/broker.pid" ] && broker_stop
    broker_start normal
    echo "$(now) off $kind $(spooled_seq)" >> "$work/broker-faults.log"
  done
}
broker_faults &
broker_schedule=$!

# Sleeps until that second of the soak, sampling the program on the way.
sleep_until() {
  local d
  while :; do
    d=$(awk -v u="$1" -v t="$(now)" 'BEGIN { d = u - t; printf "%.2f", (d > 0 ? d : 0) }')
    [ "$d" = "0.00" ] && return
    sleep "$(awk -v d="$d" 'BEGIN { printf "%.2f", (d > 2 ? 2 : d) }')"
    sample
  done
}
order=()
recovery=""
while [ "$(awk -v t="$(now)" -v e=$((seconds - 3 * cycle)) 'BEGIN { print (t < e) }')" = 1 ] &&
      kill -0 $program 2>/dev/null; do
  if [ ${#order[@]} -eq 0 ]; then  # a new round: every kind once, shuffled
    order=("${!FAULTS[@]}")
    for ((i = ${#order[@]} - 1; i > 0; i--)); do
      j=$((RANDOM % (i + 1))); x=${order[i]}; order[i]=${order[j]}; order[j]=$x
    done
  fi
  entry=${FAULTS[${order[0]}]}
  order=("${order[@]:1}")
  IFS='|' read -r kind on off <<< "$entry"
  [ -n "${recovery:-}" ] && next=$(awk -v r="$recovery" -v c=$cycle 'BEGIN { printf "%.2f", r + c }') ||
    next=$(next_cycle_start)
  sleep_until "$(awk -v s="$next" -v r=$((RANDOM % (cycle - 8))) 'BEGIN { printf "%.2f", s + r }')"
  tell "$on"
  echo "$(now) on $kind" >> "$work/faults.log"
  hold=$((3 + RANDOM % 6))
  for ((i = 0; i < hold; i++)); do sleep 1; sample; done
  tell "$off"
  echo "$(now) off $kind" >> "$work/faults.log"
  recovery=$(next_cycle_start)   # the cycle that must run clean
done
while kill -0 $program 2>/dev/null; do sleep 1; sample; done
code=0
wait $program || code=$?
end=$(now)
kill $sim 2>/dev/null || true
wait $broker_schedule 2>/dev/null || true
# What the subscriber has yet to take: up to 60 s for the last messages.
spooled_total() {
  python3 - "$work/spool" <<'PYTHON'
import glob, os, re, sys
d = sys.argv[1]
last = 0
try:
    last = int(open(os.path.join(d, "acked")).read().strip() or 0)
except (OSError, ValueError):
    pass
for path in glob.glob(os.path.join(d, "*.jsonl")):
    for m in re.finditer(rb'^\{"seq":(\d+)[,}]', open(path, "rb").read(), re.M):
        last = max(last, int(m.group(1)))
print(last)
PYTHON
}
total=$(spooled_total)
for _ in $(seq 120); do
  received=$(grep -ao '^soak/line1/measurement {"seq":[0-9]*' "$work/received.txt" 2>/dev/null | sort -u | wc -l)
  [ "$received" -ge "$total" ] && break
  sleep 0.5
done
sleep 1
kill $subscriber 2>/dev/null || true
[ -s "$work/subscriber.pid" ] && kill "$(cat "$work/subscriber.pid")" 2>/dev/null || true

# ---- Analysis -----------------------------------------------------------------
python3 - "$work" "$cycle" "$cycles" "$code" "$end" "$ticks" "$seed" "$loop_start" <<'PYTHON'
import glob, json, os, re, sys

work, cycle, cycles, code, end, ticks, seed = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5]), int(sys.argv[6]), sys.argv[7]
# When the script's clock started (with the event loop), in seconds of the soak.
loop_start = float(sys.argv[8])
STEPS = {"connect": 5.5, "run": 8.5, "video": 12.2, "send": 17.6, "get": 21.4, "teach": 26.8, "record": 31.8}
# When each step starts, seconds into its cycle.
STARTS = {"connect": 0.0, "run": 5.7, "video": 9.2, "send": 14.2, "get": 17.8, "teach": 21.6, "record": 27.0}
ORDER = ["connect", "run", "video", "send", "get", "teach", "record"]
# What each step shows when all is well.
GOOD = {
    "connect": lambda s: True,
    "run": lambda s: s in ("Line Ok!",),
    "video": lambda s: s in ("Line Ok!", "Data[64] block received!") or s.startswith("Waiting for Data[64]"),
    "send": lambda s: s == "Transmission successful - Line Ok!",
    "get": lambda s: s == "Parameter-frame received! - Line Ok!",
    "teach": lambda s: s == "Parameter-frame received! - Line Ok!",
    "record": lambda s: s == "Data-Recorder completed successfully!",
}
# Texts that tell the operator something is wrong with the line.
FAULT_TEXTS = ("Timeout", "Connection lost", "read error - not sync byte", "Error reading",
               "More than 64 data-words", "Data-Recorder error", "Cannot open port", "Port lost",
               "Error transmit", "Not a serial port")
SENSOR_BUTTONS = [("main", "RUN button"), ("main", "VIDEO button"), ("main", "SEND button"),
                  ("main", "GET button"), ("para2", "TEACH button")]

def load(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return json.load(f)

def control(snap, panel, name):
    for p in snap["panels"]:
        if p["script"] == panel:
            for c in p["controls"]:
                if c["name"] == name:
                    return c
    return None

snaps = {}
for path in glob.glob(os.path.join(work, "snap", "*.json")):
    c, step = os.path.basename(path)[:-5].split("-")
    snaps[(int(c), step)] = (path, os.path.getmtime(path))

failures = []
# Hangs: every snapshot on time, none missing.
# Each snapshot carries the program's own clock: how late it ran, measured
# against the first one (written as the event loop started).
late = []
clock_zero = load(os.path.join(work, "loop-start.json"))["time"]
for (c, step), (path, _) in sorted(snaps.items()):
    scheduled = 2 + c * cycle + STEPS[step]
    late.append(load(path)["time"] - clock_zero - scheduled)
missing = [(c, s) for c in range(cycles) for s in ORDER if (c, s) not in snaps]
lateness = max([0.0] + late)
if missing:
    failures.append("%d snapshots missing (first: cycle %d %s)" % (len(missing), *missing[0]))
if lateness > 1.0:
    failures.append("a script step ran %.2f s late" % lateness)
if code != 0:
    failures.append("the program ended with code %d" % code)

# Per cycle: the status text of each step, and whether all of it was clean.
def state(c):
    texts, clean = {}, True
    for step in ORDER:
        if (c, step) not in snaps:
            return None, False
        s = load(snaps[(c, step)][0])
        status = control(s, "main", "status field")
        text = status["value"] if status else ""
        texts[step] = text
        if not GOOD[step](text):
            clean = False
        if step == "connect":
            for panel, name in SENSOR_BUTTONS:
                b = control(s, panel, name)
                if b is None or b["dimmed"]:
                    clean = False
    return texts, clean

cycle_state = {c: state(c) for c in range(cycles)}

def is_fault_text(text):
    return any(f in text for f in FAULT_TEXTS)

# Records: the lines of each file against the counter the next cycle shows.
record_errors = 0
records = 0
for path in sorted(glob.glob(os.path.join(work, "rec", "*.dat"))):
    c = int(os.path.basename(path)[:-4])
    nxt = snaps.get((c + 1, "connect")) or snaps.get((c, "record"))
    if not nxt:
        continue
    counter = control(load(nxt[0]), "rec", "sample counter")
    with open(path, "rb") as f:
        lines = f.read().count(b"\r\n")
    data_lines = max(0, lines - 7)
    records += 1
    if counter is None or int(counter["value"]) != data_lines:
        record_errors += 1
        failures.append("record file %s: %d lines, counter %s" % (os.path.basename(path), data_lines, counter and counter["value"]))

# Faults.  For each: the steps it overlapped must have ended, each with the
# text of a good exchange or of a failed one ("seen" counts the faults that
# showed one), and the first cycle that starts after it is cleared must run
# clean with the sensor buttons usable ("recovered").
events = [l.split() for l in open(os.path.join(work, "faults.log"))]
kinds = {}
for (t_on, _, kind), (t_off, _, _) in zip(events[0::2], events[1::2]):
    t_on, t_off = float(t_on), float(t_off)
    k = kinds.setdefault(kind, {"injected": 0, "seen": 0, "ended": 0, "recovered": 0})
    seen, ended, recovered = False, True, None
    for c in range(cycles):
        c_start = loop_start + 2 + c * cycle
        texts, clean = cycle_state[c]
        if texts is None:
            continue
        for step in ORDER:
            if c_start + STARTS[step] < t_off and c_start + STEPS[step] > t_on:
                text = texts[step]
                seen |= is_fault_text(text)
                if not (GOOD[step](text) or is_fault_text(text)):
                    ended = False
                    failures.append("%s at %.0f s: %s ended with '%s'" % (kind, t_on, step, text))
        if c_start >= t_off:
            recovered = clean
            break
    if recovered is None:
        continue  # the soak ended before a cycle after the clear
    k["injected"] += 1
    k["seen"] += seen
    k["ended"] += ended
    if recovered:
        k["recovered"] += 1
    else:
        failures.append("%s injected at %.0f s: the first cycle after it was not clean" % (kind, t_on))

# Memory and CPU.
mem = [l.split() for l in open(os.path.join(work, "memory.log"))] if os.path.exists(os.path.join(work, "memory.log")) else []
mem = [(float(t), int(r), int(cpu)) for t, r, cpu in mem]
warm = [m for m in mem if m[0] >= 120] or mem
growth = (warm[-1][1] - warm[0][1]) / 1024 if warm else float("nan")
peak = max(m[1] for m in mem) / 1024 if mem else float("nan")
cpu = (mem[-1][2] - mem[0][2]) / ticks / (mem[-1][0] - mem[0][0]) if len(mem) > 1 else float("nan")
if growth > 8:
    failures.append("memory grew by %.1f MB after the first two minutes" % growth)

# Publishing: every seq the program gave reached the subscriber, and the
# spool holds nothing at the end.
def spool_state(d):
    acked, last = 0, 0
    try:
        acked = int(open(os.path.join(d, "acked")).read().strip() or 0)
    except (OSError, ValueError):
        pass
    for path in glob.glob(os.path.join(d, "*.jsonl")):
        for m in re.finditer(rb'^\{"seq":(\d+)[,}]', open(path, "rb").read(), re.M):
            last = max(last, int(m.group(1)))
    return acked, max(acked, last)

acked, spooled = spool_state(os.path.join(work, "spool"))
received, deliveries = set(), 0
if os.path.exists(os.path.join(work, "received.txt")):
    for m in re.finditer(rb'^soak/line1/measurement \{"seq":(\d+)[,}]', open(os.path.join(work, "received.txt"), "rb").read(), re.M):
        received.add(int(m.group(1)))
        deliveries += 1
missing = sorted(set(range(1, spooled + 1)) - received)
if spooled == 0:
    failures.append("nothing was published")
if missing:
    failures.append("%d of %d measurements spooled never reached the subscriber (first: seq %d)" % (len(missing), spooled, missing[0]))
if spooled - acked > 0:
    failures.append("%d measurements still spooled at the end" % (spooled - acked))
BROKER_ORDER = ["stopped", "restarted", "refusing", "elsewhere"]
broker = {k: {"injected": 0, "spooled": 0, "delivered": 0} for k in BROKER_ORDER}
bevents = [l.split() for l in open(os.path.join(work, "broker-faults.log"))] if os.path.exists(os.path.join(work, "broker-faults.log")) else []
for on, off in zip(bevents[0::2], bevents[1::2]):
    kind, first, last = on[2], int(on[3] or 0), int(off[3] or 0)
    b = broker.setdefault(kind, {"injected": 0, "spooled": 0, "delivered": 0})
    b["injected"] += 1
    b["spooled"] += max(0, last - first)
    if all(s in received for s in range(first + 1, last + 1)):
        b["delivered"] += 1
    else:
        failures.append("broker %s at %.0f s: measurements spooled meanwhile never arrived" % (kind, float(on[0])))

clean_cycles = sum(1 for c in cycle_state.values() if c[1])
print("fault kind         injected   seen  ended  recovered")
for kind in sorted(kinds):
    k = kinds[kind]
    print("%-18s %8d %6d %6d %10d" % (kind, k["injected"], k["seen"], k["ended"], k["recovered"]))
print("broker fault       injected  spooled meanwhile  delivered")
for kind in broker:
    b = broker[kind]
    print("%-18s %8d %18d %10d" % (kind, b["injected"], b["spooled"], b["delivered"]))
print("published: %d measurements spooled, %d reached the subscriber (%d deliveries), %d still spooled at the end" %
      (spooled, len(received & set(range(1, spooled + 1))), deliveries, spooled - acked))
print("cycles %d (clean %d), snapshots %d, every step within %.2f s of its time" % (cycles, clean_cycles, len(snaps), lateness))
print("records %d, lines = counter in %d" % (records, records - record_errors))
print("memory: %.1f MB at 2 min, %.1f MB at the end (%+.1f MB), peak %.1f MB; CPU %.1f %% of a core" %
      (warm[0][1] / 1024 if warm else 0, warm[-1][1] / 1024 if warm else 0, growth, peak, 100 * cpu))
print("exit code %d after %.0f s" % (code, end))
for f in failures:
    print("FAIL: " + f)
print("soak: " + ("PASS" if not failures else "FAIL") + " (seed %s)" % seed)
sys.exit(1 if failures else 0)
PYTHON
