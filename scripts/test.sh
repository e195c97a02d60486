#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#
#   scripts/test.sh              the ordinary build (build/) and its tests
#   scripts/test.sh --sanitize   a build of its own (build-sanitize/) with
#                                AddressSanitizer and UndefinedBehaviorSanitizer,
#                                leak checking on, and the whole suite on it
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=0
if [ "${1:-}" = "--sanitize" ]; then sanitize=1; shift; fi
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc 2>/dev/null || echo 2)

if [ $sanitize -eq 0 ]; then
  scripts/build.sh
  cd build
  exec ctest --output-on-failure -j "$jobs" --timeout 300
fi

# Any report fails the test that caused it: UBSan stops at the first finding
# (-fno-sanitize-recover), ASan and LeakSanitizer exit non-zero.
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
if [ ! -f build-sanitize/CMakeCache.txt ]; then
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="$flags -O1" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" "$@"
fi
cmake --build build-sanitize -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
cd build-sanitize
exec ctest --output-on-failure -j "$jobs" --timeout 900
