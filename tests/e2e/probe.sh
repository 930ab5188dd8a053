# SPDX-License-Identifier: GPL-3.0-or-later
# The probe's usage, its bad-usage code and its report when no server answers.
source "$(dirname "$0")/lib.sh"

"$probe" --help | grep -q '^usage: corvane-probe \[--wait MS\] \[TEXT ...\]' || fail "no usage from --help"
code=0
"$probe" --wait 2>/dev/null || code=$?
[ $code -eq 2 ] || fail "--wait without a value is not bad usage"
code=0
"$probe" --wait soon 2>/dev/null || code=$?
[ $code -eq 2 ] || fail "--wait soon is not bad usage"
code=0
"$probe" --bogus 2>/dev/null || code=$?
[ $code -eq 2 ] || fail "an unknown option is not bad usage"
code=0
env -u DISPLAY "$probe" hello 2>/dev/null || code=$?
[ $code -eq 1 ] || fail "with no display the probe did not exit 1"
code=0
start=$(date +%s%N)
"$probe" --wait 300 hello >"$work/alone.out" 2>"$work/alone.err" || code=$?
elapsed=$((($(date +%s%N) - start) / 1000000))
[ "$code" -eq 3 ] || fail "with no server the probe exited $code, not 3"
grep -q 'no server answered within 300 ms' "$work/alone.err" || fail "the time-out was not reported"
[ "$elapsed" -lt 3000 ] || fail "the probe waited ${elapsed} ms for a 300 ms time-out"
grep -q clientid "$work/alone.out" && fail "an id without a server"
echo "ok"
