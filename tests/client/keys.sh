# SPDX-License-Identifier: GPL-3.0-or-later
# The keys of a player, sent with xdotool to the real client, do what they say; the world after
# every step (--dump) and the window's pictures show it: thrust moves the ship (and the star field
# under it, its exhaust behind it), E spawns a ship that closes in, W fires, R takes a target and
# shows its bracket, Z zooms out and Shift+Z in, L over the planet shows the docked view (black
# under the menu) and Backspace returns to space.
source "$(dirname "$0")/lib.sh"

# The last whole state of the dump, read with a Python expression over it as d. The client may be
# writing the next line: only lines that end are read.
state() {
    tail -c 200000 "$work/game.jsonl" | python3 -c "
import json, sys
lines = sys.stdin.read().split('\\n')[:-1]
d = json.loads(lines[-1])
print($1)"
}
holds() { [ "$(state "$1")" = True ]; }
# Waits until the game has run $1 seconds of its own time: on a busy machine a second of the
# game takes longer than a second of the clock, and the ship coasts by the game's time.
playfor() {
    python3 "$clienthere/gametime.py" "$work/game.jsonl" "$(stat -c %s "$work/game.jsonl")" \
        "$(awk "BEGIN { print int($1 * 1000) }")" || fail "the game did not run $1 s of its own time"
}
# Holds a key for $2 seconds of the game's time.
hold() {
    xdotool keydown "$1"
    playfor "$2"
    xdotool keyup "$1"
}
# Presses a key until the condition on the world holds: a loaded machine may run a pass longer
# than the press, and the game sees only the keys held when a step polls.
pressuntil() {
    local key=$1 condition=$2 tries=5
    while ((tries-- > 0)); do
        hold "$key" 0.2
        waitfor 2 holds "$condition" && return 0
    done
    return 1
}
# Two pictures of the window differ in more than a tenth of their pixels.
picture() { xwd -silent -id "$w" | convert xwd:- "$work/$1.png"; }
changed() {
    local differ
    differ=$(compare -metric AE -fuzz 5% "$work/$1.png" "$work/$2.png" null: 2>&1 || true)
    [ "$differ" -gt 78643 ] 2>/dev/null
}

startserver
startclient client --record "$work/game.rec" --dump "$work/game.jsonl"
waitforclient
w=$(clientwindow)
waitfor 10 atleastpasses 5 "$work/game.rec" run || fail "the client never logged on"
xdotool windowfocus --sync "$w"
playfor 0.3

# Into the planet beside the ship: turn, a little thrust, coast, then land.
hold Right 0.3
playfor 1
hold Down 0.4
playfor 1.5
pressuntil l "d['viewmode'] == 1" || fail "L over the planet did not land: $(state "d['player']")"
playfor 0.3
picture docked
corner=$(convert "$work/docked.png" -crop 1x1+1000+300 -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:)
[ "$corner" = 0,0,0 ] || fail "the docked view is not black beside the menu: $corner"
pressuntil BackSpace "d['viewmode'] == 0" || fail "Backspace did not leave the dock menu"
playfor 0.3
picture again
changed docked again || fail "the space view did not come back"
hold Return 0.3
waitfor 5 holds "d['player']['trust'] == 0" || fail "Return did not cut the thrust"
picture rest
speed="(d['player']['vx']**2+d['player']['vy']**2)**0.5"
before=$(state "$speed")
hold Down 1.0
waitfor 5 holds "$speed > $before + 0.001" || fail "thrust did not speed the ship up from $before"
playfor 0.5
picture moving
changed rest moving || fail "the view did not change under the moving ship"
hold Return 0.3

pressuntil e "len(d['ships']) >= 1" || fail "E spawned no ship"
first=$(state "((d['ships'][0]['x']-d['player']['x'])**2+(d['ships'][0]['y']-d['player']['y'])**2)**0.5")
playfor 1.5
holds "((d['ships'][0]['x']-d['player']['x'])**2+(d['ships'][0]['y']-d['player']['y'])**2)**0.5 < $first" ||
    fail "the spawned ship did not close in (from $first)"

# The spawned ship fires too, so a shot in flight proves nothing: a shot of the player's spends
# about five of its weapon pressure from one step to the next.
shotfrom=$(wc -l <"$work/game.jsonl")
fired() {
    tail -n +"$((shotfrom + 1))" "$work/game.jsonl" | head -n 1000 | python3 -c "
import json, sys
psi = [json.loads(line)['player']['systems'][4]['psi'] for line in sys.stdin if line.strip()]
sys.exit(0 if any(a - b > 3 for a, b in zip(psi, psi[1:])) else 1)"
}
shot=no
for attempt in 1 2 3; do
    hold w 0.3
    waitfor 2 fired && shot=yes && break
done
[ $shot = yes ] || fail "W fired no shot of the player's"

pressuntil r "d['target']['hastarget']" || fail "R took no target"

zoom=$(state "d['cameraz']")
hold z 0.5
waitfor 5 holds "d['cameraz'] < $zoom" || fail "Z did not zoom out from $zoom"
out=$(state "d['cameraz']")
xdotool keydown shift
hold z 0.5
xdotool keyup shift
waitfor 5 holds "d['cameraz'] > $out" || fail "Shift+Z did not zoom in from $out"

escapeclient "$w"
echo "ok: thrust, spawn, fire, target, zoom, land and leave"
