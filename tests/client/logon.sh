# SPDX-License-Identifier: GPL-3.0-or-later
# With no server the client shows its log-on screen full screen, draws it again and again, and
# Escape ends it with exit code 0.
source "$(dirname "$0")/lib.sh"

startclient client --record "$work/game.rec"
waitforclient
w=$(clientwindow)
info=$(xwininfo -id "$w")
for line in "Absolute upper-left X:  0" "Absolute upper-left Y:  0" "Width: 1024" "Height: 768" \
    "Map State: IsViewable"; do
    grep -qF "$line" <<<"$info" || fail "the window is not full screen: no \"$line\" in $info"
done
waitfor 10 atleastpasses 50 "$work/game.rec" logon || fail "the log-on screen is not drawn pass after pass"
passes "$work/game.rec" run | grep -qx 0 || fail "a pass ran the game with no server"
# Still there a while later: a client waits for its server with no time-out.
waitfor 10 atleastpasses "$(($(passes "$work/game.rec" logon) + 30))" "$work/game.rec" logon ||
    fail "the log-on screen stopped being drawn"
alive "$clientpid" || fail "the client ended by itself"
xwd -silent -id "$w" | convert xwd:- "$work/logon.png"
escapeclient

# The command line: help, and a bad argument refused with exit code 2 before any window opens.
"$client" --help | grep -q '^Usage: CorvaneClient' || fail "--help shows no usage"
code=0
"$client" --bogus 2>"$work/bogus.err" || code=$?
[ $code -eq 2 ] || fail "an unknown argument gave exit code $code"
grep -q 'unknown argument "--bogus"' "$work/bogus.err" || fail "no clear message: $(cat "$work/bogus.err")"
code=0
"$client" --play 2>/dev/null || code=$?
[ $code -eq 2 ] || fail "--play without a file gave exit code $code"
echo "ok: $(passes "$work/game.rec" logon) log-on passes, then Escape"
