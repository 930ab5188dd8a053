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
# Alt+F4 closes the window the window manager holds active: it must manage the game's window and
# have made it active, which a busy machine can take a while to do.
managed() { xprop -root _NET_CLIENT_LIST | grep -q "$(printf '0x%x' "$w")"; }
active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$w" ]; }
waitfor 10 managed || fail "the window manager never managed the game's window"
xdotool windowactivate "$w" 2>/dev/null || true
waitfor 10 active || fail "the window manager never made the game's window active"
xdotool key alt+F4
waitfor 10 gone "$clientpid" || fail "the client did not end on the window manager's close"
code=0
wait "$clientpid" || code=$?
[ "$code" = 0 ] || fail "the client ended with code $code on the window manager's close"
