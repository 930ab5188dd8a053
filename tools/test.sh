#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the project needs, builds it three times (plain with GCC, with the address and
# undefined sanitizers, and plain with clang), warnings as errors, and runs the tests of every
# build on a private X server; then the thread sanitizer watches the world's side thread.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
tools/install-deps.sh
jobs=$(nproc)

# The plain build also makes the libFuzzer targets (with clang), which ctest runs for a bounded time.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_FUZZ=ON -DCORVANE_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
cmake -S . -B build-asan -DCORVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DCORVANE_WERROR=ON >/dev/null
cmake --build build-asan -j"$jobs"
# The second compiler: exact results (the tests labelled digest) must not depend on it, and its
# warnings differ from GCC's.
cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
    -DCMAKE_CXX_COMPILER=clang++-14 -DCORVANE_WERROR=ON >/dev/null
cmake --build build-clang -j"$jobs"
# The world's side thread works beside the main thread: the thread sanitizer checks the
# simulation's tests that run with it.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-fsanitize=thread \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCORVANE_WERROR=ON >/dev/null
cmake --build build-tsan -j"$jobs" --target test_sim test_digest test_combat

# One X server for the tests that only need a display; tests that send keys or need a tray start
# their own, so parallel tests cannot see each other's keys.
# shellcheck source=tools/xvfb.sh
source tools/xvfb.sh
corvane_start_xvfb
trap corvane_stop_xvfb EXIT

status=0
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600 || status=1
# The leak checker stops every thread of a program at its exit to read their stacks; a thread that
# is ending meanwhile can crash it after every check of the test has passed. The software renderer
# keeps a pool of rasteriser threads until its display closes, which the game leaves to the
# system: drawn on the program's own thread (LP_NUM_THREADS=0), the same pictures, no pool is made,
# and the sound's and the world's threads are joined before exit, so the check meets one thread.
LP_NUM_THREADS=0 ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 900 -LE nosanitize || status=1
# The end-to-end and package tests drive the programs, which the GCC builds have already shown
# whole.
ctest --test-dir build-clang --output-on-failure -j"$jobs" --timeout 600 -LE "e2e|package" || status=1
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j"$jobs" --timeout 900 \
    -R "SideThread|Sidework" || status=1
exit $status
