# SPDX-License-Identifier: GPL-3.0-or-later
# A bounded stress test: behind 200,000 forged announcements from another program of the user, and
# then behind 200,000 announcements of blocks that do not exist, a real client still logs on within
# 20 s (the time is reported: about one and a half seconds, the server's rest among them, on an
# idle machine); after each flood, the last with a further 200,000 free notices for blocks it never
# made, the server's memory comes back under 10 MB; its reports of the forgeries take a few lines a
# second, not a line each.
source "$(dirname "$0")/lib.sh"
SECONDS=0

forgeflood=$CORVANE_BIN/corvane-forgeflood
residentkb() { awk '/^VmRSS:/ {print $2}' "/proc/$serverpid/status"; }
# The sanitizers' allocator holds freed memory back on purpose: the memory is measured without them.
sanitized=false
# grep reads each list whole: with -q it could end first, and pipefail would take the writer's
# broken pipe for no match.
if nm -D "$server" 2>/dev/null | grep __asan_init >/dev/null || ldd "$server" | grep libasan >/dev/null; then
    sanitized=true
fi
smallagain() { [ "$(residentkb)" -lt 10240 ]; }
# Reports the memory once it is small again (or 5 s after the flood of $1), and fails when it is not.
settledkb() {
    waitfor 5 smallagain || true
    echo "resident after the flood of $1: $(residentkb) kB"
    $sanitized || smallagain || problems+=("the server holds $(residentkb) kB after the flood of $1")
}
# Every figure is reported before the test fails, so a run against another server measures it too.
problems=()

startserver
window=$(windows '^Corvane Server$' | head -n1)
# Floods the server with $2 messages of kind $1 while it is stopped, so that a probe's announcement
# waits behind all of them, and logs the probe on; the time it took goes into the report.
logonbehind() {
    local name=$1 started ended
    kill -STOP "$serverpid"
    start "flood$name" "$forgeflood" "$window" "$@"
    waitfor 120 outputline "flood$name" '^sent ' || fail "the $name flood never ended"
    start "probe$name" "$probe" --wait 60000 --listen 0
    waitfor 5 haswindow '^corvane-probe$' || fail "the probe's window never appeared"
    started=$(date +%s%N)
    kill -CONT "$serverpid"
    waitfor 60 outputline "probe$name" '^clientid ' || fail "no log-on behind the $name flood in 60 s"
    ended=$(date +%s%N)
    local ms=$(((ended - started) / 1000000))
    echo "log-on behind the $name flood: $ms ms"
    ((ms <= 20000)) || problems+=("the log-on behind the $name flood took $ms ms")
}
logonbehind announce 200000
settledkb announcements
logonbehind packet 200000
start floodfree "$forgeflood" "$window" free 200000
waitfor 120 outputline floodfree '^sent ' || fail "the flood of free notices never ended"
settledkb "packets and free notices"
alive "$serverpid" || fail "the server ended"
lines=$(wc -l <"$work/server.err")
echo "lines logged: $lines in $SECONDS s"
# Eleven lines a second for each kind of report at most (ten and a count); a slow machine takes
# more seconds.
((lines <= 40 * SECONDS + 20)) || problems+=("600,000 forged messages took $lines lines of the server's log")
((${#problems[@]} == 0)) || fail "$(printf '%s; ' "${problems[@]}")"
echo "ok"
