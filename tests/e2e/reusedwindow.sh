# SPDX-License-Identifier: GPL-3.0-or-later
# The quit dialog counts live clients only: a client that quits is dropped when its window is
# destroyed, so the next client, whose window the X server gives the same id, is a new client.
source "$(dirname "$0")/lib.sh"

probewindow() { windows '^corvane-probe$' | head -n1; }

starttray
startserver
waitfor 5 docked || fail "the icon never docked"
start first "$probe" --wait 5000 --listen 1500
firstpid=$lastpid
waitfor 5 outputline first '^clientid ' || fail "the first probe never logged on"
firstwindow=$(probewindow)
waitfor 5 gone "$firstpid" || fail "the first probe did not end"
# Once the X server has closed its connection, the next program gets its place and its ids.
waitfor 5 eval '! xwininfo -id "$firstwindow"' || fail "the first probe's window outlived it"
start second "$probe" --wait 30000
waitfor 5 outputline second '^clientid ' || fail "the second probe never logged on"
[ "$(probewindow)" = "$firstwindow" ] ||
    fail "the X server gave the second client window $(probewindow), not the first one's $firstwindow"
[ "$(outputline second '^clientid ')" != "$(outputline first '^clientid ')" ] ||
    fail "the second client got the first one's id"

question='^Corvane Server: Clients Connected: 1$'
doubleclickicon || fail "no icon to click"
waitfor 5 haswindow "$question" ||
    fail "the quit question does not count one client: $(windows '^Corvane Server:' | xargs -r -n1 xdotool getwindowname)"
answer "$question" n
alive "$serverpid" || fail "No ended the server"
echo "ok: window $firstwindow, two clients one after the other, one counted"
