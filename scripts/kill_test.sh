#!/usr/bin/env bash
# Crash safety at nightly strength: the kill harness (tests/kill) with KILLS
# kills per kind (default 200) from seed SEED (default 1).  The program
# recording, `get --to` writing a parameter file, the parameter and
# settings file writers, the program capturing its line during RUN and
# VIDEO, and the program publishing to a mosquitto of the test's own are
# SIGKILLed at random moments; each kind prints its kills, the files
# checked and what they held.  Builds into build/.
#
#   scripts/kill_test.sh [KILLS] [SEED]
#
# Takes about 1.5 s a kill for the recording and `get`, less for the
# writers, about 3 s for the capture and the publisher: some 35 minutes
# for 200 kills per kind.
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-200}
seed=${2:-1}
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j "${QX_BUILD_JOBS:-2}" --target qx_kill_tests > /dev/null
echo "kill harness: $kills kills per kind, seed $seed"
QX_KILLS=$kills QX_KILL_SEED=$seed build/bin/qx_kill_tests --gtest_brief=1
