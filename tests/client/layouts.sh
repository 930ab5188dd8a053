# SPDX-License-Identifier: GPL-3.0-or-later
# The real client on a French keymap, keys pressed at their places on the keyboard: the top row
# types digits into the console (its first level is &, é, ...), the letter keys the layout's
# letters, and the keypad with NumLock off raises the fuel pumps' throttle as Page Down does;
# with NumLock on it is a number pad and leaves the throttle alone.
source "$(dirname "$0")/lib.sh"

state() { tail -n 1 "$work/game.jsonl" | python3 -c "import json,sys; d=json.loads(sys.stdin.read()); print($1)"; }
holds() { [ "$(state "$1")" = True ]; }
steppedpast() { [ "$(wc -l <"$work/game.jsonl")" -ge "$1" ]; }
# The X key code of a place on the keyboard (an XKB key name such as AE01).
keycode() { xkbcomp -xkb "$DISPLAY" - 2>/dev/null | sed -n "s/^ *<$1> *= *\([0-9]*\);.*/\1/p"; }
# Holds the key at place $1 for $2 seconds.
hold() {
    local code
    code=$(keycode "$1")
    [ -n "$code" ] || fail "no key at $1"
    xdotool keydown "$code"
    sleep "$2"
    xdotool keyup "$code"
}
fuel="d['player']['systems'][0]['trottle']"

setxkbmap fr
startserver
startclient client --dump "$work/game.jsonl"
waitforclient
w=$(clientwindow)
waitfor 10 test -s "$work/game.jsonl" || fail "the client never logged on"
xdotool windowfocus --sync "$w"

# Presses the key at place $1 until the world holds $2: a pass on a busy machine may outlast a
# short press, which the game then never sees.
pressuntil() {
    local try
    for try in 1 2 3; do
        hold "$1" 0.1
        waitfor 5 holds "$2" && return 0
    done
    return 1
}
pressuntil TAB "d['console']['open']" || fail "Tab did not open the console"
typed=""
for key in AE01:1 AE02:2 AE10:0 AD01:a AC01:q AB01:w AC10:m AE12:=; do
    place=${key%%:*}
    typed+=${key#*:}
    pressuntil "$place" "d['console']['line'] == '$typed'" ||
        fail "after $place the console shows \"$(state "d['console']['line']")\", not \"$typed\""
done
pressuntil TAB "not d['console']['open']" || fail "Tab did not close the console"

before=$(state "$fuel")
hold KP3 0.5
waitfor 5 holds "$fuel > $before" || fail "the keypad's 3 with NumLock off did not raise the fuel throttle from $before"
xdotool key Num_Lock
before=$(state "$fuel")
hold KP3 0.5
# Some steps after the release, so every step that saw the key is in the dump.
released=$(wc -l <"$work/game.jsonl")
waitfor 5 steppedpast $((released + 5)) || fail "the game stopped stepping"
[ "$(state "$fuel")" = "$before" ] || fail "the keypad's 3 with NumLock on moved the fuel throttle from $before to $(state "$fuel")"

escapeclient "$w"
