# SPDX-License-Identifier: GPL-3.0-or-later
# Hostile local programs against the server: forged system messages, a block that shrinks while it
# is copied, a probe whose reader goes away, a flood that a SIGTERM must cut short, a user list that
# is a FIFO, and a private folder that is not the user's own.
source "$(dirname "$0")/lib.sh"

peer=$CORVANE_BIN/platformpeer
mkfifo "$work/userlist.dat"
startserver
serverwindow=$(windows '^Corvane Server$' | head -n1)

# Only registered message numbers may come from other programs: create, destroy and Escape typed.
"$peer" forge-post "$serverwindow" 1 0 0
"$peer" forge-post "$serverwindow" 2 0 0
"$peer" forge-post "$serverwindow" 0x102 27 0
"$peer" forge-destroy "$serverwindow"
start hello "$probe" --wait 3000 hello
waitfor 5 outputline hello '^clientid ' || fail "the probe never logged on after the forgeries"
caption="Client id: $(outputline hello '^clientid ' | cut -d' ' -f2), Packet Type: 65535"
waitfor 5 haswindow "$(anchored "$caption")" || fail "the packet after the forgeries was lost"
alive "$serverpid" || fail "a forged message ended the server"
answer "$(anchored "$caption")" Return

# A block emptied and refilled while the server copies it; a probe queued behind shows the server
# has handled every announcement.
"$peer" shrink "$serverwindow" 777 20000 || fail "the shrinking block could not be made"
start after "$probe" --wait 20000 --listen 0
waitfor 25 outputline after '^clientid ' || fail "the server did not answer after the shrinking block"
alive "$serverpid" || fail "the server died copying a block that shrank"

# A probe whose reader goes away ends in order and leaves no block.
"$probe" --wait 3000 --listen 1000 hello | head -c 1 >/dev/null
for f in "$(blockfolder)"/clientpacket*; do
    [ -e "$f" ] && fail "$(basename "$f") was left behind by the probe"
done

# A SIGTERM in the middle of a flood of announcements ends the server within about a second.
"$peer" forge-post "$serverwindow" corvaneclientmessage 0 0x1234567 30000
kill -TERM "$serverpid"
waitfor 3 gone "$serverpid" || fail "the server took more than 3 s to end on SIGTERM during a flood"
wait "$serverpid" || fail "the server did not exit 0 on SIGTERM"
grep -q 'userlist.dat: not a plain file' "$work/server.err" || fail "the FIFO user list was not reported"

# With a private folder that is not the user's own, the server says so and exits; it never runs
# without its instance lock.
runtime=$work/runtime
mkdir -m 0700 "$runtime" "$work/elsewhere"
ln -s "$work/elsewhere" "$runtime/corvane"
start unsafe env XDG_RUNTIME_DIR="$runtime" "$server"
unsafepid=$lastpid
waitfor 5 haswindow '^Corvane Server: Error$' || fail "no box about the folder"
haswindow '^Corvane Server$' && fail "the server runs without its lock"
answer '^Corvane Server: Error$' Return
waitfor 5 gone "$unsafepid" || fail "the server did not exit after the box"
code=0
wait "$unsafepid" || code=$?
[ "$code" = 1 ] || fail "the server exited $code, not 1, without a safe folder"
grep -q "is not a folder of this user" "$work/unsafe.err" || fail "the folder was not named"
echo "ok"
