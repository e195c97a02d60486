#!/usr/bin/env bash
# What capturing the line costs and what replaying it takes:
#
#   RUN with --capture against RUN without, at 115200 baud (the busiest
#   line), each from one run of bench/run.sh (the program against
#   qx-sensor-sim on a pseudo-terminal); the ratio of the two RUN rates;
#   a one-hour RUN capture at 115200 baud replayed as fast as possible
#   through the program's RUN loop (qx-replay-bench).
#
#   bench/capture.sh [SECONDS [HOURS]]   (after scripts/build.sh)
#
# SECONDS (default 10) is the length of each RUN measurement, HOURS
# (default 1) the span of the replayed capture.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${QX_BENCH_BIN:-build/bin}
seconds=${1:-10}
hours=${2:-1}

# The RUN rate (samples per second) of the 115200 row of bench/run.sh.
run_rate() {
  QX_BENCH_RATES=4 bench/run.sh "$seconds" 3 | awk -F'|' '$2 ~ /115200/ {gsub(/ /, "", $3); print $3}'
}

without=$(run_rate)
with=$(QX_BENCH_CAPTURE=1 run_rate)
echo "$(date -u +%Y-%m-%d), $(nproc) cores, RUN ${seconds} s at 115200 baud"
echo
echo "| RUN /s without capture | RUN /s with capture | ratio |"
echo "|---|---|---|"
echo "| $without | $with | $(awk "BEGIN{printf \"%.3f\", $with / $without}") |"
echo
"$bin/qx-replay-bench" "$hours" 2>/dev/null
