# SPDX-License-Identifier: GPL-3.0-or-later
# A texture file missing from both folders ends the client after a box whose caption is "Unable
# to open texture file:" and whose text is the path tried; a file in texture_high/ is taken before
# the one in texture/, file by file.
source "$(dirname "$0")/lib.sh"

# A game folder whose texture/ lacks effect7.tga, the log-on screen's background.
rm "$work/texture" "$work/texture_high"
mkdir "$work/texture"
for f in "$CORVANE_GAME"/texture/*.tga; do
    [ "$(basename "$f")" = effect7.tga ] || ln -s "$f" "$work/texture/"
done
startclient missing
caption='Unable to open texture file:'
waitfor 10 haswindow "$(anchored "$caption")" || fail "no box \"$caption\""
boxshows "$caption" "texture/effect7.tga" || fail "the box does not name texture/effect7.tga"
alive "$clientpid" || fail "the client ended before its box was closed"
answer "$(anchored "$caption")" Return
waitfor 10 gone "$clientpid" || fail "the client did not end after the box"
wait "$clientpid" || fail "the client did not exit 0 after the box"

# The high-resolution folder holds only effect7.tga, a plain red picture: the log-on screen shows
# it, and the font still comes from texture/.
ln -s "$CORVANE_GAME/texture/effect7.tga" "$work/texture/"
mkdir "$work/texture_high"
convert -size 64x64 xc:'#ff0000' -type TrueColor "tga:$work/texture_high/effect7.tga"
startclient high
waitforclient
w=$(clientwindow)
capture "$w" high || fail "the window never showed a steady picture"
corner=$(convert "$work/high.png" -crop 1x1+5+5 -format '%[pixel:p]' info:)
case "$corner" in
*"255,0,0"* | red) ;;
*) fail "the log-on background is $corner, not the red high-resolution image" ;;
esac
# The text is drawn over it from the font of texture/.
[ "$(convert "$work/high.png" -fill black -opaque red -format '%[fx:mean]' info:)" != 0 ] ||
    fail "no text over the background"
escapeclient
echo "ok: the missing file's box, then exit 0; texture_high/ before texture/"
