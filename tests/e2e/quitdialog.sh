# SPDX-License-Identifier: GPL-3.0-or-later
# A double click on the icon asks before quitting and counts the clients still there: No keeps the
# server, Yes ends it and takes the icon away.
source "$(dirname "$0")/lib.sh"

starttray
startserver
waitfor 5 docked || fail "the icon never docked"
start live "$probe" --wait 30000
livepid=$lastpid
# A client whose window has gone, as after a crash; the program stays, so no new window can take
# the dead one's id.
start dead "$probe" --wait 3000 --listen 30000 --close-window
waitfor 5 outputline live '^clientid ' || fail "the live probe never logged on"
waitfor 5 outputline dead '^clientid ' || fail "the windowless probe never logged on"

question='^Corvane Server: Clients Connected: 1$'
doubleclickicon || fail "no icon to click"
waitfor 5 haswindow "$question" || fail "no quit question with one client: $(windows '^Corvane Server:' | xargs -r -n1 xdotool getwindowname)"
boxshows "Corvane Server: Clients Connected: 1" "Are you sure you want to quit?" 0x42014 || fail "the question reads otherwise"
answer "$question" n
waitfor 5 eval '! haswindow "$question"' || fail "No did not close the question"
doubleclickicon 3 || fail "no icon to right-click"
sleep 1.5
haswindow '^Corvane Server: Clients' && fail "the right button asked to quit"
alive "$serverpid" || fail "No ended the server"
docked || fail "No took the icon away"

# The dead client was pruned the first time; the count stays 1.
doubleclickicon || fail "no icon to click the second time"
waitfor 5 haswindow "$question" || fail "no second quit question with one client"
answer "$question" y
waitfor 5 gone "$serverpid" || fail "Yes did not end the server"
wait "$serverpid" || fail "the server did not exit 0"
docked && fail "the icon stayed in the tray"
alive "$livepid" || fail "the live probe ended with the server"
echo "ok"
