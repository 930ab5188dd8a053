#!/usr/bin/env bash
# Installs what the project needs, builds it twice (plain, and with the address and undefined
# sanitizers) and runs every test of both builds on a private X server.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
tools/install-deps.sh
jobs=$(nproc)

# The plain build also makes the libFuzzer targets (with clang), which ctest runs for a bounded time.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_FUZZ=ON >/dev/null
cmake --build build -j"$jobs"
cmake -S . -B build-asan -DCORVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j"$jobs"

# One X server for the tests that only need a display; tests that send keys or need a tray start
# their own, so parallel tests cannot see each other's keys.
# shellcheck source=tools/xvfb.sh
source tools/xvfb.sh
corvane_start_xvfb
trap corvane_stop_xvfb EXIT

status=0
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600 || status=1
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 900 -LE nosanitize || status=1
exit $status
