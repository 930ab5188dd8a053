# SPDX-License-Identifier: GPL-3.0-or-later
# Broken and forged input keeps the server running and never takes it past a block: notices of
# blocks that do not exist, blocks shorter than announced, one longer than a packet.
source "$(dirname "$0")/lib.sh"

startserver
start short "$probe" --wait 3000 --listen 2500 --forge-notice 12345 9 --forge-notice 4294967295 4294967295 \
    --forge-notice 0 0 --short-block 0 --short-block 1 --short-block 5
shortpid=$lastpid
waitfor 5 outputline short '^clientid ' || fail "the probe never logged on"
id=$(outputline short '^clientid ' | cut -d' ' -f2)
caption="Client id: $id, Packet Type: 65535"
# Only the 5-byte block names its sender: the box shows the one text byte it holds.
waitfor 5 haswindow "$(anchored "$caption")" || fail "the 5-byte block was not shown"
boxshows "$caption" h || fail "the 5-byte block shows something else than \"h\""
waitfor 6 gone "$shortpid" || fail "the probe did not end"
[ "$(countwindows '^Client id: ')" -eq 1 ] || fail "more than the 5-byte block was shown"
grep -q 'clientpacket12345 announced with 9 bytes cannot be opened' "$work/server.err" || fail "no report of a missing block"
grep -q 'clientpacket4294967295 announced with 4294967295 bytes cannot be opened' "$work/server.err" ||
    fail "no report of a missing block at the top number"
grep -q 'clientpacket4000000001 announced with 9 bytes holds only 0' "$work/server.err" || fail "no report of an empty block"
grep -q 'clientpacket4000000003 announced with 9 bytes holds only 5' "$work/server.err" || fail "no report of a short block"
answer "$(anchored "$caption")" Return
waitfor 5 eval '! haswindow "^Client id: "' || fail "the box did not close"

start long "$probe" --wait 3000 --listen 2500 --long-block 5000
waitfor 5 outputline long '^clientid ' || fail "the second probe never logged on"
id=$(outputline long '^clientid ' | cut -d' ' -f2)
caption="Client id: $id, Packet Type: 65535"
waitfor 5 haswindow "$(anchored "$caption")" || fail "the long block was not shown"
boxshows "$caption" "$(printf 'x%.0s' $(seq 2044))" || fail "the long block does not show its first 2044 text bytes"
grep -q 'clientpacket4000000001 announced with 5000 bytes is longer than a packet; keeping 2048' "$work/server.err" ||
    fail "no report of the long block"
alive "$serverpid" || fail "the server ended"
echo "ok"
