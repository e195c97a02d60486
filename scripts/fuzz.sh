#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for SECONDS
# (default 60), one after the other, starting from the checked-in seed
# corpus.  Prints the executions, executions per second, crashes, coverage
# (edges) and features per target.
#
#   scripts/fuzz.sh [SECONDS] [TARGET ...]
#
# Targets: receive_path ini_files lin_file panel_file sensor_commands
# operator_script capture_file spool_file station_profile (default: all).  The growing corpus stays in
# build-fuzz/corpus/TARGET; a crash is written to build-fuzz/crashes/TARGET/
# and ends the script with a failure.  Once fixed, copy the input into
# fuzz/regressions/TARGET/ so the ordinary test suite replays it.
# FUZZ_BUILD_JOBS sets the build's parallel jobs (default: all cores).
# FUZZ_RUNS=N ends each target after N executions instead (SECONDS 0 puts
# no limit on the time), for a campaign of a set size:
#   FUZZ_RUNS=10000000 nice -n 19 scripts/fuzz.sh 0 lin_file
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(receive_path ini_files lin_file panel_file sensor_commands operator_script capture_file spool_file station_profile)

command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is needed (packages clang, libclang-rt-14-dev)"; exit 1; }
jobs=${FUZZ_BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Library headers get no coverage tracing (see fuzz/coverage_ignore.txt;
# after editing that list, build from clean: ninja does not see the change).
flags="-g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
flags+=" -fsanitize-coverage-ignorelist=$PWD/fuzz/coverage_ignore.txt"
# Configured every time, so a change of the flags reaches an existing build.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DQX_FUZZ=ON -DQX_BUILD_TESTS=OFF -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" > /dev/null
cmake --build build-fuzz -j "$jobs" --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
# No allocation stacks (not 30 frames) and a 32 MiB quarantine of freed
# blocks (not 256): the targets that go through Qt's JSON parser or SQLite
# spent a fifth of each execution recording stacks and recycling the
# quarantine, and the libraries' frames, built without frame pointers,
# unwind to garbage: every allocation's stack was new, the sanitizer's
# stack store grew for hours and took a third of panel_file's time.  A use
# after free within an execution is still caught; rerun a crash's input
# without these for the allocation's stack.
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:malloc_context_size=0:quarantine_size_mb=32"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=0
runs_limit=()
[ -n "${FUZZ_RUNS:-}" ] && runs_limit=(-runs="$FUZZ_RUNS")
printf "%-16s %14s %8s %10s %14s %8s %8s %9s\n" target executions seconds "exec/s" "corpus" crashes cov features
for t in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$t
  crashes=build-fuzz/crashes/$t
  mkdir -p "$corpus" "$crashes"
  log=build-fuzz/$t.log
  # The longest input worth running: each execution costs in proportion to
  # its length, and libFuzzer keeps raising the length it tries up to this.
  case $t in
    receive_path) max_len=8192 ;;     # twice the 4096-byte input queue
    sensor_commands) max_len=4096 ;;  # about a hundred requests
    ini_files) max_len=16384 ;;       # a device path for every COM1..COM255
    lin_file) max_len=32768 ;;        # a 2048-word table, loosely spaced
    operator_script) max_len=8192 ;;
    capture_file) max_len=32768 ;;    # seed captures in 512-byte pages
    spool_file) max_len=16384 ;;      # a hundred measurement lines
    station_profile) max_len=32768 ;; # a profile with a 2048-word table is 15 KiB
    *) max_len=32768 ;;               # the product's panel file is 26 KiB
  esac
  started=$(date +%s)
  if ! build-fuzz/bin/fuzz_$t -max_total_time="$seconds" "${runs_limit[@]}" -max_len=$max_len -timeout=20 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "fuzz/corpus/$t" > "$log" 2>&1; then
    failed=1
    echo "$t: FAILED, see $log and $crashes/"
  fi
  took=$(( $(date +%s) - started ))
  runs=$(awk '/stat::number_of_executed_units:/ {print $2}' "$log" | tail -1)
  rate=$(awk '/stat::average_exec_per_sec:/ {print $2}' "$log" | tail -1)
  size=$(ls "$corpus" | wc -l)
  found=$(ls "$crashes" | wc -l)
  # Coverage (edges) and features of the last status line.
  cov=$(grep -ao 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -ao 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  printf "%-16s %14s %8s %10s %14s %8s %8s %9s\n" "$t" "${runs:-?}" "$took" "${rate:-?}" "$size inputs" "$found" "${cov:-?}" "${ft:-?}"
done
exit $failed
