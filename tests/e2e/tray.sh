# SPDX-License-Identifier: GPL-3.0-or-later
# The server docks in a real tray host; a second server says so and leaves the first untouched.
source "$(dirname "$0")/lib.sh"

starttray
startserver
first=$serverpid
waitfor 5 docked || fail "the icon never docked in trayer"

start second "$server"
secondpid=$lastpid
waitfor 5 haswindow '^Corvane Server: Error$' || fail "the second server showed no error"
boxshows "Corvane Server: Error" "Server Allready Open" || fail "the error box says something else"
xdotool windowfocus --sync "$(windows '^Corvane Server: Error$' | head -n1)" key Return
waitfor 5 gone "$secondpid" || fail "the second server did not end"
wait "$secondpid" || fail "the second server did not exit 0"
alive "$first" || fail "the first server ended"
docked || fail "the first server's icon went away"
[ "$(countwindows '^Corvane Server$')" -eq 2 ] || fail "expected the first server's window and icon only"

# SIGTERM ends it in order: the icon leaves the tray, and the lock is free for a new server.
kill -TERM "$first"
waitfor 5 gone "$first" || fail "the server did not end on SIGTERM"
docked && fail "the icon stayed in the tray"
startserver
waitfor 5 docked || fail "a new server did not dock after the first ended"
haswindow '^Corvane Server: Error$' && fail "the lock outlived its server"

# Its window destroyed from outside, the server ends in order too.
main=$(comm -12 <(windows '^Corvane Server$' | sort) <(xdotool search --classname '^corvane$' | sort) | head -n1)
[ -n "$main" ] || fail "no server window to destroy"
xdotool windowclose "$main"
waitfor 5 gone "$serverpid" || fail "the server outlived its window"
wait "$serverpid" || fail "the server did not exit 0 after its window went"
docked && fail "the icon stayed in the tray"
echo "ok"
