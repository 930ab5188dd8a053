# SPDX-License-Identifier: GPL-3.0-or-later
# On a portrait screen the viewport is still as wide as the larger side and as high as the smaller:
# the log-on picture fills the lowest 768 rows of a 768 x 1024 screen (and runs off its right edge),
# and the cleared rows above it stay black.
export CORVANE_XVFB_SCREEN=768x1024x24
source "$(dirname "$0")/lib.sh"

startclient client --record "$work/game.rec"
waitforclient
waitfor 20 atleastpasses 3 "$work/game.rec" logon || fail "the log-on screen was never drawn"
w=$(clientwindow)
xdotool windowfocus --sync "$w" key F12
waitfor 10 filled "$work/screenshot000.tga" $((18 + 768 * 1024 * 3)) || fail "no whole 768 x 1024 screenshot"
convert "$work/screenshot000.tga" -auto-orient "$work/portrait.png"
mean() { convert "$work/portrait.png" -crop "$1" -format '%[fx:mean]' info:; }
[ "$(mean 768x250+0+0)" = 0 ] || fail "the rows above the viewport are not black: $(mean 768x250+0+0)"
awk -v m="$(mean 768x760+0+260)" 'BEGIN { exit !(m > 0.02) }' || fail "the viewport's rows hold no picture"
escapeclient "$w"
echo "ok: the viewport is 1024 x 768 on a 768 x 1024 screen"
