# SPDX-License-Identifier: GPL-3.0-or-later
# With a server the client logs on: the loading screen once, then the game runs pass after pass.
# A second client gets an id of its own, and F11 in each shows "hello" in a box of the server
# that names the sender's id.
source "$(dirname "$0")/lib.sh"

nowindow() { ! haswindow "$(anchored "$1")"; }

startserver
startclient first --record "$work/first.rec"
first=$clientpid
waitforclient
waitfor 10 atleastpasses 20 "$work/first.rec" run || fail "the first client never ran the game"
# The first pass after log-on runs the single step of 1 ms, under the loading screen.
[ "$(grep -A1 -m1 '^# pass run$' "$work/first.rec" | tail -n1)" = 1 ] ||
    fail "the first pass after log-on did not run one 1 ms step"
# While another window has the focus the game runs on but draws no frame.
frames() { grep -c '^# frame$' "$1" || true; }
steps() { grep -c '^[0-9]' "$1" || true; }
start other xlogo -name other
waitfor 10 haswindow '^other$' || fail "the other window never appeared"
atleaststeps() { [ "$(steps "$2")" -ge "$1" ]; }
xdotool windowfocus --sync "$(windows '^other$' | head -n1)"
# The focus has moved when xdotool returns; a pass drains its messages before it steps, so a few
# steps later the game has seen the window go inactive.
waitfor 10 atleaststeps "$(($(steps "$work/first.rec") + 3))" "$work/first.rec" ||
    fail "the game stopped when another window took the focus"
drawn=$(frames "$work/first.rec")
stepped=$(steps "$work/first.rec")
waitfor 10 atleaststeps "$((stepped + 20))" "$work/first.rec" || true
[ "$(frames "$work/first.rec")" = "$drawn" ] || fail "frames were drawn while the window was inactive"
[ "$(steps "$work/first.rec")" -gt "$stepped" ] || fail "the game stopped while the window was inactive"
xdotool windowfocus --sync "$(clientwindow)"
moreframes() { [ "$(frames "$1")" -gt "$2" ]; }
waitfor 10 moreframes "$work/first.rec" "$drawn" || fail "no frame after the window was active again"
xdotool windowfocus --sync "$(clientwindow)" key F11
caption='Client id: [0-9]+, Packet Type: 65535'
waitfor 10 haswindow "^$caption\$" || fail "no box of the server for the first client's F11"
firstbox=$(xdotool getwindowname "$(windows "^$caption\$" | head -n1)")
grep -q '^# key 122 send [1-9]' "$work/first.rec" || fail "F11 is not in the recording with its send"

startclient second --record "$work/second.rec"
second=$clientpid
waitfor 10 atleastwindows 2 '^Corvane Client$' || fail "the second client's window never appeared"
waitfor 10 atleastpasses 20 "$work/second.rec" run || fail "the second client never ran the game"
firstwindow=$(clientwindow)
secondwindow=$(windows '^Corvane Client$' | grep -vx "$firstwindow" | head -n1)
xdotool windowfocus --sync "$secondwindow" key F11
waitfor 10 atleastwindows 2 "^$caption\$" || fail "no box of the server for the second client's F11"
secondbox=$(windows "^$caption\$" | while read -r b; do xdotool getwindowname "$b"; done | grep -vxF "$firstbox" | head -n1)
[ -n "$secondbox" ] || fail "both clients have the same id: $firstbox"
clientpid=$second
escapeclient "$secondwindow"
clientpid=$first
escapeclient "$firstwindow"
# The full-screen clients covered the boxes; with them gone the boxes can be read, the second one
# first, as it lies on top.
boxshows "$secondbox" hello || fail "the server's box \"$secondbox\" does not show \"hello\""
answer "$(anchored "$secondbox")" Return
waitfor 5 nowindow "$secondbox" || fail "the box \"$secondbox\" did not close"
boxshows "$firstbox" hello || fail "the server's box \"$firstbox\" does not show \"hello\""
echo "ok: $firstbox, then $secondbox"
