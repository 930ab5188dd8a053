# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the client's tests, after the end-to-end helpers: a game folder in the scratch
# folder, the client started in it, its window, and pictures of it.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
: "${CORVANE_GAME:?CORVANE_GAME must name the built game folder}"
client=$CORVANE_BIN/CorvaneClient
sim=$CORVANE_BIN/corvane-sim
clienthere=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The game's files, as the client reads them from its working folder.
for folder in texture texture_high sound music voice; do
    ln -s "$CORVANE_GAME/$folder" "$work/$folder"
done
# The machine may have no sound card: the sound plays to nothing.
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}

# Starts a client named $1 in the scratch folder with the arguments that follow; sets $clientpid.
startclient() {
    local name=$1
    shift
    start "$name" "$client" "$@"
    clientpid=$lastpid
}

clientwindow() { windows '^Corvane Client$' | head -n1; }
clientshown() {
    local w
    w=$(clientwindow)
    [ -n "$w" ] && xwininfo -id "$w" | grep -q 'Map State: IsViewable'
}
# Waits for the client's window to be on the screen. It shows within a second or two, but the
# whole suite runs beside it, and a busy machine has taken over ten.
waitforclient() {
    waitfor 30 clientshown || fail "the client's window never appeared"
}

# The passes of a recording of kind $2 (logon or run) so far.
passes() { grep -c "^# pass $2\$" "$1" || true; }
atleastpasses() { [ "$(passes "$2" "$3")" -ge "$1" ]; }

# Ends the client $clientpid with Escape in its window ($1, or the only client window) and checks
# that it exited 0.
escapeclient() {
    local w=${1:-$(clientwindow)}
    xdotool windowfocus --sync "$w" key Escape
    waitfor 10 gone "$clientpid" || fail "the client did not end on Escape"
    wait "$clientpid" || fail "the client did not exit 0 on Escape"
}

# True when the file $1 has $2 bytes.
filled() { [ "$(stat -c %s "$1" 2>/dev/null)" = "$2" ]; }

# True when the TGA file $1 shows the same picture as the PNG $2 (the file's rows run bottom up).
samepicture() {
    convert "$1" -auto-orient "$work/compared.png" &&
        [ "$(compare -metric AE "$work/compared.png" "$2" null: 2>&1)" = 0 ]
}
