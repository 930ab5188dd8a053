# SPDX-License-Identifier: GPL-3.0-or-later
# F12 writes screenshot000.tga, screenshot001.tga, ... in the working folder, the first free
# number each time, each holding the frame on the screen when the key was pressed (the window as
# xwd reads it). On a screen 1366 pixels wide the file holds exactly 1366 x 768 x 3 pixel bytes.
source "$(dirname "$0")/lib.sh"

# Presses F12 and waits for the whole file $1 of a screen $2 x $3.
shoot() {
    xdotool windowfocus --sync "$w" key F12
    waitfor 10 filled "$work/$1" $((18 + ${2:-1024} * ${3:-768} * 3)) || fail "F12 wrote no whole $1"
}

startclient client --record "$work/game.rec"
waitforclient
w=$(clientwindow)
# The log-on screen stays the same from pass to pass once drawn, so the window read after the
# shot shows the frame it holds.
waitfor 20 atleastpasses 3 "$work/game.rec" logon || fail "the log-on screen was never drawn"
capture "$w" window || fail "the window never showed a steady picture"
shoot screenshot000.tga
samepicture "$work/screenshot000.tga" "$work/window.png" || fail "screenshot000.tga is not the frame on the screen"
shoot screenshot001.tga
shoot screenshot002.tga
rm "$work/screenshot001.tga"
shoot screenshot001.tga
[ -e "$work/screenshot003.tga" ] && fail "the gap at 001 was not filled first"
samepicture "$work/screenshot001.tga" "$work/window.png" || fail "screenshot001.tga is not the frame on the screen"
# The header: uncompressed true colour, 1024 x 768, 24 bits, origin lower left.
header=$(head -c 18 "$work/screenshot000.tga" | od -An -tx1 | tr -s ' \n' ' ')
[ "$header" = " 00 00 02 00 00 00 00 00 00 00 00 00 00 04 00 03 18 00 " ] || fail "header $header"
escapeclient

# A screen whose rows of pixel bytes are no multiple of 4.
corvane_stop_xvfb
CORVANE_XVFB_SCREEN=1366x768x24 corvane_start_xvfb
rm -f "$work"/screenshot*.tga
startclient wide --record "$work/wide.rec"
waitforclient
w=$(clientwindow)
waitfor 20 atleastpasses 3 "$work/wide.rec" logon || fail "the log-on screen was never drawn"
capture "$w" wide || fail "the wide window never showed a steady picture"
shoot screenshot000.tga 1366 768
size=$(stat -c %s "$work/screenshot000.tga")
samepicture "$work/screenshot000.tga" "$work/wide.png" || fail "the wide screenshot is not the frame on the screen"
escapeclient
echo "ok: screenshots numbered, the gap filled, each the frame shown; 1366 wide is $size bytes"
