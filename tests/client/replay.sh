# SPDX-License-Identifier: GPL-3.0-or-later
# A game flown with xdotool's keys and recorded replays to the same world in every step: in the
# client playing the recording (with no server), and in corvane-sim applying its frames. The
# replay's screenshots are the recorded game's, and a bad or foreign recording is refused.
source "$(dirname "$0")/lib.sh"

startserver
startclient recorded --record "$work/game.rec" --dump "$work/recorded.jsonl"
waitforclient
w=$(clientwindow)
waitfor 30 atleastpasses 5 "$work/game.rec" run || fail "the client never logged on"
xdotool windowfocus --sync "$w"
# Thrust for a while, a ship spawned, shots, a target, zoom out and in; a console line sent to the
# server and F11 (both draw block numbers); screenshots along the way.
# The game polls the keyboard once a step and a loaded machine may take long over a frame, so each
# key is held until the recording shows steps that saw it held, and let go until a step saw it
# released: no press is lost and each one is a press of its own.
virtualkey() {
    case $1 in
    Down) echo 0x28 ;;
    Left) echo 0x25 ;;
    Tab) echo 0x09 ;;
    Return) echo 0x0D ;;
    [a-z]) printf '0x%02X' "'${1^^}" ;;
    *) fail "no virtual-key code for $1" ;;
    esac
}
# The recording's lines so far.
recorded() { wc -l <"$work/game.rec"; }
# The milliseconds of the steps after line $1 of the recording that saw the key $2 held.
heldms() {
    tail -n +"$(($1 + 1))" "$work/game.rec" |
        awk -v key="$2" '/^[0-9]+( 0x[0-9A-F][0-9A-F])*$/ { for (i = 2; i <= NF; ++i) if ($i == key) t += $1 } END { print t + 0 }'
}
heldfor() { [ "$(heldms "$2" "$3")" -ge "$1" ]; }
# True when a step after line $1 of the recording saw the key $2 up.
releasedafter() {
    tail -n +"$(($1 + 1))" "$work/game.rec" | grep -E '^[0-9]+( 0x[0-9A-F]{2})*$' | grep -qv " $2\( \|\$\)"
}
# Holds the key $1 for $2 ms of game time (at least one step).
hold() {
    local code from
    code=$(virtualkey "$1")
    from=$(recorded)
    xdotool keydown "$1"
    waitfor 60 heldfor "$2" "$from" "$code" || fail "the game never saw $1 held for $2 ms"
    from=$(recorded)
    xdotool keyup "$1"
    waitfor 60 releasedafter "$from" "$code" || fail "the game never saw $1 released"
}
tap() {
    local key
    for key in "$@"; do
        hold "$key" 1
    done
}
# The presses the game made of the key $2 in the steps after line $1 of the recording: one as it
# goes down and one more each time it has been held over 250 ms.
gamepresses() {
    tail -n +"$(($1 + 1))" "$work/game.rec" |
        awk -v key="$2" '/^[0-9]+( 0x[0-9A-F][0-9A-F])*$/ {
            held = 0
            for (i = 2; i <= NF; ++i) if ($i == key) held = 1
            if (!held) { timer = 0; next }
            if (timer == 0) ++n
            timer += $1
            if (timer > 250) { ++n; timer = 1 }
        } END { print n + 0 }'
}
# Tab opens the console and closes it again, so a Tab that a slow step made repeat is tapped once
# more.
openconsole() {
    local from tries=5
    from=$(recorded)
    tap Tab
    while (($(gamepresses "$from" 0x09) % 2 == 0)); do
        ((--tries > 0)) || fail "Tab never left the console open"
        tap Tab
    done
}
# F11 and F12 reach the window procedure as key presses of the window with the focus; the press is
# awaited in the recording before the next key.
keypresses() { grep -c "^# key $1\( \|\$\)" "$work/game.rec" || true; }
morepresses() { [ "$(keypresses "$1")" -gt "$2" ]; }
press() {
    local code=$2 before
    before=$(keypresses "$code")
    xdotool key "$1"
    waitfor 30 morepresses "$code" "$before" ||
        fail "the client never acted on $1 (the focus was on window $(xdotool getwindowfocus))"
}
hold Down 400
tap e
hold w 300
tap r
press F12 123
tap z
tap x
hold Left 200
press F12 123
# The server's boxes leave the game its keyboard, so the console's keys reach the game while
# F11's box is open.
press F11 122
openconsole
tap h i Return
hold w 200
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
# Recordings the client refuses are refused by corvane-sim too, with the same words: a step after a
# pass's frame, a log-on pass after the game has started, a second frame in one pass.
mutate() { awk -v kind="$1" '
    { print }
    /^# frame$/ && !done && kind == "step" { print "16"; done = 1 }
    /^# frame$/ && !done && kind == "frame" { print "# frame"; done = 1 }
    /^# pass run$/ && ++runs == 2 && kind == "logon" { print "1"; print "# frame"; print "# pass logon" }
' "$work/game.rec" >"$work/$1.rec"; }
declare -A refusal=([step]="a step after the pass's frame" [frame]="a second frame in one pass"
    [logon]="a log-on pass after the game has started")
for kind in step frame logon; do
    mutate "$kind"
    code=0
    "$client" --play "$work/$kind.rec" 2>"$work/$kind.client" || code=$?
    [ $code -eq 2 ] || fail "the client did not exit 2 on the $kind mutation (exit $code)"
    code=0
    "$sim" --frames "$work/$kind.rec" >/dev/null 2>"$work/$kind.sim" || code=$?
    [ $code -eq 2 ] || fail "corvane-sim did not exit 2 on the $kind mutation (exit $code)"
    said=$(sed "s|^CorvaneClient: $work/$kind.rec: ||" "$work/$kind.client")
    [ "$said" = "$(sed 's/^corvane-sim: //' "$work/$kind.sim")" ] ||
        fail "the client and corvane-sim disagree on the $kind mutation: $(cat "$work/$kind.client" "$work/$kind.sim")"
    grep -q "${refusal[$kind]}" <<<"$said" || fail "the $kind mutation was refused for another reason: $said"
done
# A recording made on another screen.
sed '1s/screen [0-9]*x[0-9]*/screen 800x600/' "$work/game.rec" >"$work/other.rec"
code=0
"$client" --play "$work/other.rec" 2>"$work/other.err" || code=$?
[ $code -eq 2 ] || fail "the client played a recording of another screen (exit $code)"
grep -q 'recorded with screen 800x600' "$work/other.err" || fail "no clear message: $(cat "$work/other.err")"
echo "ok: $steps steps replayed to the same world in the client and in corvane-sim"
