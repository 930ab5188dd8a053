#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A test that needs a display or GL is skipped without one, but fails under CI (CI=true). Runs the
# probe with no DISPLAY and no Xvfb on its PATH, both ways.
set -uo pipefail
probe=$1
out=$(mktemp)
trap 'rm -f "$out"' EXIT
fail() {
    echo "FAIL: $1"
    cat "$out"
    exit 1
}

env -u DISPLAY -u CI PATH=/nonexistent "$probe" >"$out" 2>&1
code=$?
[ $code -eq 0 ] || fail "without CI the probe exits $code, not 0"
grep -q "2 tests, listed below" "$out" || fail "without CI both tests are not skipped"

env -u DISPLAY CI=true PATH=/nonexistent "$probe" >"$out" 2>&1
code=$?
[ $code -ne 0 ] || fail "under CI the probe passes"
[ "$(grep -c 'needed under CI' "$out")" -eq 2 ] || fail "under CI the two tests do not both fail saying why"
echo "skipped without CI, failed under CI"
