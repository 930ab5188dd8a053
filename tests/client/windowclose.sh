# SPDX-License-Identifier: GPL-3.0-or-later
# A window manager's close (openbox, Alt+F4) asks the game to close rather than killing it: the
# game ends through its stop order with exit code 0, as on Escape; a window that does not ask for
# the close message is killed with its display connection instead.
source "$(dirname "$0")/lib.sh"

start wm openbox
waitfor 10 eval 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "no window manager"
startserver
startclient client --record "$work/game.rec"
waitforclient
w=$(clientwindow)
waitfor 10 atleastpasses 5 "$work/game.rec" run || fail "the client never logged on"
xprop -id "$w" WM_PROTOCOLS | grep -q WM_DELETE_WINDOW || fail "the window does not ask for the close message"
xdotool windowfocus --sync "$w" key alt+F4
waitfor 10 gone "$clientpid" || fail "the client did not end on the window manager's close"
code=0
wait "$clientpid" || code=$?
[ "$code" = 0 ] || fail "the client ended with code $code on the window manager's close"
