# SPDX-License-Identifier: GPL-3.0-or-later
# Twenty servers started at once on one display: one runs, each of the others says so in a box.
source "$(dirname "$0")/lib.sh"

for i in $(seq 20); do
    start "server$i" "$server"
done
waitfor 60 eval '[ "$(countwindows "^Corvane Server: Error$")" -ge 19 ]' ||
    fail "only $(countwindows '^Corvane Server: Error$') of 19 servers said another one runs"
# Each server past its lock makes a tray icon, which waits for a tray host.
icons() { xdotool search --classname '^corvanetrayicon$' 2>/dev/null | grep -c . || true; }
waitfor 10 eval '[ "$(icons)" -ge 1 ]' || fail "no server runs"
[ "$(icons)" = 1 ] || fail "$(icons) servers run at once"
[ "$(countwindows '^Corvane Server: Error$')" = 19 ] || fail "more boxes than servers that lost"
echo "ok"
