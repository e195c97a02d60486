#!/usr/bin/env bash
# What capturing the line costs and what replaying it takes:
#
#   RUN at 115200 baud (the busiest line) without and with --capture, in
#   turn, ROUNDS times each, every run one bench/run.sh row: the program
#   against qx-sensor-sim on a pseudo-terminal and the bare loop right
#   after, so each run's ratio (program / bare loop) is measured against the
#   machine as it was then; the mean ratios and their quotient;
#   the tap's own cost per unit and a one-hour RUN capture at 115200 baud
#   replayed as fast as possible through the program's RUN loop
#   (qx-replay-bench).
#
#   bench/capture.sh [SECONDS [ROUNDS [HOURS]]]   (after scripts/build.sh)
#
# SECONDS (default 10) is the length of each RUN measurement, ROUNDS
# (default 2) the runs of each kind, HOURS (default 1) the span of the
# replayed capture.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${QX_BENCH_BIN:-build/bin}
seconds=${1:-10}
rounds=${2:-2}
hours=${3:-1}

# "RUN/s bare ratio" of the 115200 row of one bench/run.sh.
run_row() {
  QX_BENCH_RATES=4 bench/run.sh "$seconds" 3 |
    awk -F'|' '$2 ~ /115200/ {gsub(/ /, ""); print $3, $4, $5}'
}

echo "$(date -u +%Y-%m-%d), $(nproc) cores, RUN ${seconds} s at 115200 baud, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| capture | RUN /s | bare | ratio |"
echo "|---|---|---|---|"
sum_off=0; sum_on=0
for _ in $(seq "$rounds"); do
  read -r rate bare ratio <<< "$(run_row)"
  echo "| off | $rate | $bare | $ratio |"
  sum_off=$(awk "BEGIN{print $sum_off + $ratio}")
  read -r rate bare ratio <<< "$(QX_BENCH_CAPTURE=1 run_row)"
  echo "| on | $rate | $bare | $ratio |"
  sum_on=$(awk "BEGIN{print $sum_on + $ratio}")
done
echo
awk "BEGIN{printf \"mean ratio off %.3f, on %.3f: with capture %.3f x without\n\", $sum_off / $rounds, $sum_on / $rounds, $sum_on / $sum_off}"
echo
"$bin/qx-replay-bench" "$hours" 2>/dev/null
