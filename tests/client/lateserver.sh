# SPDX-License-Identifier: GPL-3.0-or-later
# A client started before its server logs on when the server comes, and the server's box for its
# text leaves the game the keyboard; a client whose server has gone knows it: it releases the
# blocks that server never freed and logs on to the next server, whose boxes then show its texts.
source "$(dirname "$0")/lib.sh"

heldblocks() { find "$(blockfolder)" -maxdepth 1 -name 'clientpacket*' 2>/dev/null | grep -c . || true; }
atleastheld() { [ "$(heldblocks)" -ge "$1" ]; }
caption='^Client id: [0-9]+, Packet Type: 65535$'

startclient client --record "$work/game.rec"
waitforclient
# The client announced itself before its first pass; no server heard it.
waitfor 10 atleastpasses 20 "$work/game.rec" logon || fail "the log-on screen is not drawn"
startserver
waitfor 10 atleastpasses 1 "$work/game.rec" run || fail "the client never logged on to the late server"
xdotool windowfocus --sync "$(clientwindow)" key F11
waitfor 10 haswindow "$caption" || fail "no box of the late server for F11"
# The box leaves the game its keyboard, so the game goes on drawing its frames.
frames() { grep -c '^# frame$' "$work/game.rec" || true; }
drawn=$(frames)
waitfor 10 eval '[ "$(frames)" -gt $((drawn + 20)) ]' || fail "the game stopped drawing when the box came"
[ "$(xdotool getwindowfocus)" = "$(clientwindow)" ] || fail "the server's box took the game's focus"

# The server stops answering, so the client's next texts wait in their blocks; then it is killed,
# which destroys its window.
kill -STOP "$serverpid"
xdotool windowfocus --sync "$(clientwindow)" key F11 key F11
waitfor 10 atleastheld 2 || fail "the texts sent to the stopped server are not held ($(heldblocks))"
kill -KILL "$serverpid"
waitfor 10 eval '[ "$(heldblocks)" -eq 0 ]' || fail "$(heldblocks) blocks are still held after the server went"
grep -q "the server's window .* has gone; 2 blocks released, logging on again" "$work/client.err" ||
    fail "the client did not say that its server went"

startserver
# The client announces itself again; once the new server knows it, F11 reaches its box.
shown() {
    xdotool windowfocus --sync "$(clientwindow)" key F11 && waitfor 1 haswindow "$caption"
}
waitfor 10 shown || fail "the texts never reached the new server: $(cat "$work/server.err")"
grep -q 'dropped' "$work/server.err" && fail "the new server dropped a text: $(cat "$work/server.err")"
alive "$clientpid" || fail "the client ended"
escapeclient
echo "ok: $(passes "$work/game.rec" logon) log-on passes before the late server, then logged on again"
