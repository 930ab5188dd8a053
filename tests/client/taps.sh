# SPDX-License-Identifier: GPL-3.0-or-later
# Taps far shorter than a step reach the game: 36 characters typed into the console with each key
# held about 1 ms (XTEST, through xdotool), and a second run of them with no pause at all between
# keys, all arrive in order, none twice; the recorded game holds them and replays to the same world.
source "$(dirname "$0")/lib.sh"

# The console's line in the last state of the dump.
consoleline() { tail -n 1 "$work/game.jsonl" | python3 -c "import json,sys; print(json.loads(sys.stdin.read())['console']['line'])"; }
consoleopen() { tail -n 1 "$work/game.jsonl" | python3 -c "import json,sys; print(json.loads(sys.stdin.read())['console']['open'])"; }
lineis() { [ "$(consoleline)" = "$1" ]; }
isopen() { [ "$(consoleopen)" = True ]; }

startserver
startclient client --record "$work/game.rec" --dump "$work/game.jsonl"
waitforclient
w=$(clientwindow)
waitfor 30 atleastpasses 5 "$work/game.rec" run || fail "the client never logged on"
xdotool windowfocus --sync "$w"
# Tab too is a tap: one press opens the console.
xdotool key --delay 1 Tab
waitfor 20 isopen || fail "a 1 ms tap of Tab did not open the console"
text=abcdefghijklmnopqrstuvwxyz0123456789
xdotool type --delay 2 "$text"
waitfor 30 lineis "$text" || fail "the console holds \"$(consoleline)\" after typing \"$text\" with 1 ms taps"
# A double letter and keys with no time between them: xdotool sends each press and release at once.
xdotool type --delay 0 " aabbzz99"
waitfor 30 lineis "$text aabbzz99" ||
    fail "the console holds \"$(consoleline)\" after typing \" aabbzz99\" with no delay"
escapeclient "$w"
kill -TERM "$serverpid"
startclient replayed --play "$work/game.rec" --dump "$work/replayed.jsonl"
waitfor 60 gone "$clientpid" || fail "the replay did not end at the end of the recording"
wait "$clientpid" || fail "the replay did not exit 0"
cmp "$work/game.jsonl" "$work/replayed.jsonl" || fail "the replay's world differs from the recorded one"
echo "ok: $(( ${#text} + 9 )) taps of 1 ms or less reached the console in order and replayed"
