# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the end-to-end tests: a private X server, a scratch folder, the programs under test,
# polling helpers and a clean-up that ends only what the test started.
set -Eeuo pipefail
# A command that fails outside a test's own checks ends the test with its place, not silently.
trap 'fail "line $LINENO of ${BASH_SOURCE[0]##*/}: \"$BASH_COMMAND\" failed"' ERR
: "${CORVANE_BIN:?CORVANE_BIN must name the folder of the built programs}"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tools/xvfb.sh
source "$here/../../tools/xvfb.sh"

export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan.supp"

server=$CORVANE_BIN/CorvaneServer
probe=$CORVANE_BIN/corvane-probe
work=$(mktemp -d)
started=()

cleanup() {
    local pid
    for pid in "${started[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in "${started[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    # Blocks of programs killed outright stay behind; this display's programs have all ended.
    rm -rf "$(blockfolder)"
    corvane_stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for f in "$work"/*.out "$work"/*.err; do
        [ -s "$f" ] && { echo "--- $f" >&2; tail -n 20 "$f" >&2; }
    done
    exit 1
}

# Polls a command every 50 ms for up to $1 seconds; false when it never succeeded.
waitfor() {
    local seconds=$1
    shift
    local tries=$((seconds * 20))
    while ((tries-- > 0)); do
        if "$@" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# Starts a program in the scratch folder, its output in $work/NAME.out and .err; sets $lastpid.
start() {
    local name=$1
    shift
    # Emptied before the program starts, so no poll can read a previous run's output.
    : >"$work/$name.out"
    : >"$work/$name.err"
    (cd "$work" && exec "$@" >>"$work/$name.out" 2>>"$work/$name.err") &
    lastpid=$!
    started+=("$lastpid")
}

alive() { kill -0 "$1" 2>/dev/null; }
gone() { ! kill -0 "$1" 2>/dev/null; }

# Windows whose name matches the anchored regular expression $1 (none: empty).
windows() { xdotool search --name "$1" 2>/dev/null || true; }
haswindow() { [ -n "$(windows "$1")" ]; }
countwindows() { windows "$1" | grep -c . || true; }
atleastwindows() { [ "$(countwindows "$2")" -ge "$1" ]; }

# Escapes a caption for xdotool's regular expressions.
anchored() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.*^$(){}+?|]/\\&/g')"; }

# A line of a program's output, once it is there.
outputline() { grep -m1 "$2" "$work/$1.out" 2>/dev/null; }

startserver() {
    start server "$server"
    serverpid=$lastpid
    waitfor 5 haswindow '^Corvane Server$' || fail "the server's window never appeared"
}

# Starts trayer as the tray host and waits for its panel.
starttray() {
    start trayer trayer --edge top --align left --widthtype pixel --width 64 --height 32
    traypid=$lastpid
    waitfor 5 haswindow '^panel$' || fail "trayer's panel never appeared"
}

# True while a window named "Corvane Server" sits inside trayer's panel.
docked() {
    local panel
    panel=$(windows '^panel$' | head -n1)
    [ -n "$panel" ] && xwininfo -tree -id "$panel" | grep -q '"Corvane Server"'
}

# The shared-memory folder of our user and this display, and whether it holds a block named $1
# (e.g. clientpacket123).
blockfolder() {
    "$CORVANE_BIN/platformpeer" folder | cut -d" " -f1
}
blockexists() { [ -e "$(blockfolder)/$1" ]; }

showbox=$CORVANE_BIN/corvane-showbox

# The picture of window $1 in $work/$2.png, once two captures in a row agree (a box just mapped
# may not have drawn itself yet).
capture() {
    local tries=40
    xwd -silent -id "$1" | convert xwd:- "$work/$2.png" || return 1
    while ((tries-- > 0)); do
        sleep 0.05
        xwd -silent -id "$1" | convert xwd:- "$work/$2.next.png" || return 1
        if [ "$(compare -metric AE "$work/$2.png" "$work/$2.next.png" null: 2>&1)" = 0 ]; then
            return 0
        fi
        mv "$work/$2.next.png" "$work/$2.png"
    done
    return 1
}

# The picture of the window named $1 (anchored) in $work/$2.png, with the keyboard focus, as a
# box has when it opens.
snapshot() {
    local w
    w=$(windows "$1" | head -n1)
    [ -n "$w" ] || return 1
    xdotool windowfocus --sync "$w" || return 1
    capture "$w" "$2"
}

# True when the server's box named $1 shows the text $2 (and the buttons of style $3, OK when not
# given): its picture equals that of a box the platform draws so.
boxshows() {
    local caption=$1 text=$2 style=${3:-0x42000} pattern
    pattern=$(anchored "$caption")
    snapshot "$pattern" shown || return 1
    # The server's boxes are listed before the reference starts, so its box is the one new window.
    local before w
    before=$(windows "$pattern")
    start reference "$showbox" "$caption" "$text" "$style"
    local refpid=$lastpid
    waitfor 5 atleastwindows "$(($(printf '%s\n' "$before" | grep -c .) + 1))" "$pattern" || return 1
    w=$(windows "$pattern" | grep -vxF "$before" | head -n1)
    [ -n "$w" ] || return 1
    xdotool windowfocus --sync "$w" || return 1
    capture "$w" reference || return 1
    xdotool windowclose "$w"
    waitfor 5 gone "$refpid"
    [ "$(compare -metric AE "$work/shown.png" "$work/reference.png" null: 2>&1)" = 0 ]
}

# Double-clicks the server's icon in the tray, with the left button or the button $1.
doubleclickicon() {
    local panel icon
    panel=$(windows '^panel$' | head -n1)
    icon=$(xwininfo -tree -id "$panel" | awk '/"Corvane Server"/ {print $1; exit}')
    [ -n "$icon" ] || return 1
    eval "$(xdotool getwindowgeometry --shell "$icon")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click --repeat 2 --delay 80 "${1:-1}"
}

# Answers the box named $1 (anchored) with the key $2.
answer() {
    local w
    w=$(windows "$1" | head -n1)
    [ -n "$w" ] || return 1
    xdotool windowfocus --sync "$w" key "$2"
}

corvane_start_xvfb
# A display number used before may still hold the blocks of a session killed outright.
rm -rf "$(blockfolder)"
