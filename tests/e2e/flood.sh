# SPDX-License-Identifier: GPL-3.0-or-later
# A flood of a thousand packets, and a client killed with SIGKILL in the middle of its own flood:
# the server keeps running, keeps no more than 8 boxes open at once, shows every packet of the
# flood once, and loses no other client's packet.
source "$(dirname "$0")/lib.sh"

closeboxes=$CORVANE_BIN/corvane-closeboxes
startserver
start flood "$probe" --wait 3000 --listen 4000 --flood 1000
floodpid=$lastpid
waitfor 5 outputline flood '^clientid ' || fail "the flooding probe never logged on"
floodid=$(outputline flood '^clientid ' | cut -d' ' -f2)

# Killed while it is still sending: some of its packets announced, some only made, some not.
start killed "$probe" --wait 3000 --listen 30000 --flood 3000
killedpid=$lastpid
waitfor 5 outputline killed '^clientid ' || fail "the probe to be killed never logged on"
killedid=$(outputline killed '^clientid ' | cut -d' ' -f2)
waitfor 5 eval '[ "$(grep -c "^sent " "$work/killed.out")" -ge 100 ]' || fail "the probe to be killed did not send"
kill -KILL "$killedpid"

# Behind the flood in the server's queue: its log-on may take a while.
start marker "$probe" --wait 15000 --listen 30000 marker
waitfor 15 outputline marker '^sent ' || fail "the marker was not sent"
markerid=$(outputline marker '^clientid ' | cut -d' ' -f2)
last="Client id: $markerid, Packet Type: 65535"

"$closeboxes" "Client id: " "$last" 60 >"$work/closed.txt" 2>"$work/closeboxes.err" ||
    fail "the marker's box never came: $(sort "$work/closed.txt" | uniq -c)"
most=$(sed -n 's/^most //p' "$work/closeboxes.err")
[ "$most" -le 8 ] || fail "$most boxes were open at once"
floodboxes=$(grep -c "^Client id: $floodid, " "$work/closed.txt" || true)
[ "$floodboxes" -eq 1000 ] || fail "the flood showed $floodboxes boxes, not 1000"
killedboxes=$(grep -c "^Client id: $killedid, " "$work/closed.txt" || true)
[ "$killedboxes" -le 3000 ] || fail "the killed client showed $killedboxes boxes"
alive "$serverpid" || fail "the server ended"
waitfor 8 gone "$floodpid" || fail "the flooding probe did not end"
outputline flood '^unfreed blocks 0$' >/dev/null || fail "the flood's blocks were not all freed"

# Only the killed client's blocks may be left: numbers of its id's range.
for f in "$(blockfolder)"/clientpacket* "$(blockfolder)"/serverpacket*; do
    [ -e "$f" ] || continue
    n=$(basename "$f")
    n=${n#clientpacket}
    case $n in *[!0-9]*) fail "$(basename "$f") is left behind" ;; esac
    ((n >= killedid * 65535 && n <= killedid * 65535 + 65535)) || fail "$(basename "$f") is left behind"
    rm -f "$f"
done
echo "ok: 1000 flood boxes, $killedboxes of the killed client, at most $most open, marker shown"
