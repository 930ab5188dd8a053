# A game flown with xdotool's keys and recorded replays to the same world in every step: in the
# client playing the recording (with no server), and in corvane-sim applying its frames. The
# replay's screenshots are the recorded game's, and a bad or foreign recording is refused.
source "$(dirname "$0")/lib.sh"

startserver
startclient recorded --record "$work/game.rec" --dump "$work/recorded.jsonl"
waitforclient
w=$(clientwindow)
waitfor 10 atleastpasses 5 "$work/game.rec" run || fail "the client never logged on"
xdotool windowfocus --sync "$w"
# Thrust for a while, a ship spawned, shots, a target, zoom out and in; a console line sent to the
# server and F11 (both draw block numbers); screenshots along the way.
hold() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}
# The last state of the dump, read with a Python expression over it as d.
holds() { [ "$(tail -n 1 "$work/recorded.jsonl" | python3 -c "import json,sys; d=json.loads(sys.stdin.read()); print($1)")" = True ]; }
# Presses a key until the condition on the world holds: a loaded machine may run a pass longer
# than the press (the step does not see it) or steps long enough for the key to repeat.
pressuntil() {
    local key=$1 condition=$2 tries=5
    while ((tries-- > 0)); do
        hold "$key" 0.15
        waitfor 2 holds "$condition" && return 0
    done
    return 1
}
# The game polls the keyboard once a step, so each key is held long enough for a step to see it.
tap() {
    local key
    for key in "$@"; do
        hold "$key" 0.2
    done
}
hold Down 0.4
tap e
hold w 0.3
tap r
xdotool key F12
tap z
sleep 0.2
tap x
hold Left 0.2
xdotool key F12
# Each of the server's boxes takes the keyboard focus, so the sends come last and the window takes
# the focus back for F11, which only its own key messages carry.
pressuntil Tab "d['console']['open']" || fail "Tab did not open the console"
tap h i
pressuntil Return "not d['console']['open']" || fail "Return did not send the console's line"
sleep 0.3
xdotool windowfocus --sync "$w" key F11
hold w 0.2
xdotool windowfocus --sync "$w"
escapeclient "$w"
grep -q '^# key 122 send [1-9]' "$work/game.rec" || fail "F11 was not recorded with its send"
grep -q '^# send [1-9]' "$work/game.rec" || fail "the console line was not recorded with its send"
grep -q '^# frame$' "$work/game.rec" || fail "no frame was recorded"
mkdir "$work/recorded"
mv "$work"/screenshot*.tga "$work/recorded/"
[ -e "$work/recorded/screenshot001.tga" ] ||
    fail "the recorded game did not write two screenshots: $(ls "$work/recorded"), $(grep -c '^# key 123' "$work/game.rec") F12 recorded"

# The server is not needed to replay.
kill -TERM "$serverpid"
startclient replayed --play "$work/game.rec" --dump "$work/replayed.jsonl"
waitfor 60 gone "$clientpid" || fail "the replay did not end at the end of the recording"
wait "$clientpid" || fail "the replay did not exit 0"
cmp "$work/recorded.jsonl" "$work/replayed.jsonl" || fail "the replay's world differs from the recorded one"
for f in "$work"/recorded/*.tga; do
    cmp "$f" "$work/$(basename "$f")" || fail "the replay's $(basename "$f") differs from the recorded one"
done
"$sim" --frames "$work/game.rec" >"$work/sim.jsonl" || fail "corvane-sim refused the recording"
cmp "$work/recorded.jsonl" "$work/sim.jsonl" || { cp "$work/recorded.jsonl" "$work/sim.jsonl" "$work/game.rec" /tmp/; fail "corvane-sim's world differs from the client's"; }
steps=$(wc -l <"$work/sim.jsonl")

# A bad line: its number and exit code 2, in both programs.
{ head -n 3 "$work/game.rec"; echo "16 0x28 banana"; } >"$work/bad.rec"
code=0
"$client" --play "$work/bad.rec" 2>"$work/bad.err" || code=$?
[ $code -eq 2 ] || fail "the client did not exit 2 on a bad recording (exit $code)"
grep -q 'line 4: ' "$work/bad.err" || fail "the client's complaint names no line: $(cat "$work/bad.err")"
code=0
"$sim" --frames "$work/bad.rec" >/dev/null 2>"$work/simbad.err" || code=$?
[ $code -eq 2 ] || fail "corvane-sim did not exit 2 on a bad recording (exit $code)"
grep -q 'line 4: ' "$work/simbad.err" || fail "corvane-sim's complaint names no line: $(cat "$work/simbad.err")"
# A recording made on another screen.
sed '1s/screen [0-9]*x[0-9]*/screen 800x600/' "$work/game.rec" >"$work/other.rec"
code=0
"$client" --play "$work/other.rec" 2>"$work/other.err" || code=$?
[ $code -eq 2 ] || fail "the client played a recording of another screen (exit $code)"
grep -q 'recorded with screen 800x600' "$work/other.err" || fail "no clear message: $(cat "$work/other.err")"
echo "ok: $steps steps replayed to the same world in the client and in corvane-sim"
