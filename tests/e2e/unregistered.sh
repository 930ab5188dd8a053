# SPDX-License-Identifier: GPL-3.0-or-later
# Packets the server cannot trace to a live registered client show nothing and get no free notice:
# an id nobody was given, and the id of a client whose window has gone.
source "$(dirname "$0")/lib.sh"

startserver
# A client whose window has gone, as after a crash; the program stays, so no new window can take
# the dead one's id.
start gone "$probe" --wait 3000 --listen 30000 --close-window
waitfor 5 outputline gone '^clientid ' || fail "the windowless probe never logged on"
goneid=$(outputline gone '^clientid ' | cut -d' ' -f2)
strangerid=$(((goneid + 1) % 65536))

start stranger "$probe" --wait 3000 --listen 2500 --as-id "$strangerid" stranger
strangerpid=$lastpid
start ghost "$probe" --wait 3000 --listen 2500 --as-id "$goneid" ghost
ghostpid=$lastpid
waitfor 8 gone "$strangerpid" || fail "the probe did not end"
waitfor 8 gone "$ghostpid" || fail "the probe did not end"
outputline stranger '^sent clientpacket' >/dev/null || fail "the stranger's packet was not sent"
outputline ghost '^sent clientpacket' >/dev/null || fail "the ghost's packet was not sent"
outputline stranger '^unfreed blocks 1$' >/dev/null || fail "an unregistered id got a free notice"
outputline ghost '^unfreed blocks 1$' >/dev/null || fail "a gone client's id got a free notice"
haswindow '^Client id: ' && fail "a box was shown: $(windows '^Client id: ' | xargs -r -n1 xdotool getwindowname)"
alive "$serverpid" || fail "the server ended"
echo "ok"
