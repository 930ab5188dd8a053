# SPDX-License-Identifier: GPL-3.0-or-later
# "hello" from a probe reaches the server's box, the block is released on the free notice, nothing
# stays in the shared-memory folder, and the first client of a run always gets the same id.
source "$(dirname "$0")/lib.sh"

# $1: the signal that ends the server.
runonce() {
    startserver
    start probe "$probe" --wait 2500 --until-freed hello
    local probepid=$lastpid
    waitfor 5 outputline probe '^clientid ' || fail "the probe never logged on"
    id=$(outputline probe '^clientid ' | cut -d' ' -f2)
    outputline probe '^serverwindow [1-9]' >/dev/null || fail "no server window"
    block=$(outputline probe '^sent clientpacket' | cut -d' ' -f2)
    [ -n "$block" ] || fail "nothing was sent"
    caption="Client id: $id, Packet Type: 65535"
    waitfor 5 haswindow "$(anchored "$caption")" || fail "no box \"$caption\""
    # The notice comes before the box: the block is gone while the box is still up.
    waitfor 5 gone "$probepid" || fail "the probe did not end"
    wait "$probepid" || fail "the probe did not exit 0"
    outputline probe '^unfreed blocks 0$' >/dev/null || fail "the probe's block was not freed"
    haswindow "$(anchored "$caption")" || fail "the box went away by itself"
    boxshows "$caption" hello || fail "the box does not show \"hello\""
    blockexists "$block" && fail "$block is still there"
    kill -"$1" "$serverpid"
    waitfor 5 gone "$serverpid" || fail "the server did not end on SIG$1"
    wait "$serverpid" || fail "the server did not exit 0 on SIG$1"
    haswindow "$(anchored "$caption")" && fail "the box outlived the server"
    blockexists "$block" && fail "$block is left behind"
    return 0
}

runonce TERM
first=$id
# A second run on the same X server: the lock was freed, and the id is drawn the same again.
runonce INT
[ "$id" = "$first" ] || fail "the first client's id changed between runs: $first, then $id"
grep -E "^(CorvaneServer|link):" "$work/server.err" && fail "the server reported trouble"
echo "ok: client $id, box shows hello, $block released"
