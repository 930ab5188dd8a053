# SPDX-License-Identifier: GPL-3.0-or-later
# A game flown with thrust, shots and a spoken number is recorded (sound to nothing), then the
# client replays it with OpenAL Soft writing what it plays to a file: the file is not silence.
# The music folder is empty, so what is heard is the game's own effects and voice.
source "$(dirname "$0")/../client/lib.sh"

rm "$work/music"
mkdir "$work/music"
startserver
startclient recorded --record "$work/game.rec"
waitforclient
w=$(clientwindow)
waitfor 10 atleastpasses 5 "$work/game.rec" run || fail "the client never logged on"
xdotool windowfocus --sync "$w"
hold() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}
hold Down 0.5
hold w 0.3
hold o 0.1
hold Down 0.5
escapeclient "$w"

printf '[general]\nfrequency=44100\n[wave]\nfile=%s\n' "$work/heard.wav" >"$work/alsoft.conf"
ALSOFT_DRIVERS=wave ALSOFT_CONF="$work/alsoft.conf" startclient replayed --play "$work/game.rec"
waitfor 60 gone "$clientpid" || fail "the replay did not end at the end of the recording"
wait "$clientpid" || fail "the replay did not exit 0"
[ -s "$work/heard.wav" ] || fail "the wave output wrote nothing: $(ls "$work") $(cat "$work/replayed.err")"
rms=$(sox "$work/heard.wav" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}')
length=$(sox "$work/heard.wav" -n stat 2>&1 | awk '/Length \(seconds\)/ {print $3}')
awk -v r="$rms" 'BEGIN { exit !(r > 0.001) }' || fail "the replay's sound is silence (RMS $rms over $length s)"
echo "ok: the replay played $length s of sound at RMS $rms"
