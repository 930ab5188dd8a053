# SPDX-License-Identifier: GPL-3.0-or-later
# The server's boxes and the keyboard: a text box opened while another program (the game) has the
# focus shows on top without taking it, comes back on top when covered, takes the focus when
# clicked and gives it back when answered; a text box opened over the quit dialog lies above it,
# a little apart, and is answered first; a box is wide enough for its caption. With no window
# manager here; boxeswm.sh runs the same under openbox.
source "$(dirname "$0")/lib.sh"

if [ -n "${CORVANE_BOXES_WM:-}" ]; then
    start wm "$CORVANE_BOXES_WM"
    waitfor 10 eval 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "no window manager"
fi
# The child of the root that holds window $1: the window itself, or a window manager's frame.
toplevel() {
    local w=$1 parent
    while parent=$(xwininfo -tree -id "$w" | awk '/Parent window id:/ {print $4}') &&
        [ "$(xwininfo -tree -id "$w" | grep -c 'Parent window id: .*(the root window)')" -eq 0 ]; do
        w=$parent
    done
    printf '%d\n' "$w"
}
# The child of the root on top of all others that shows on the screen (a window manager keeps a
# viewable pixel of its own off the screen).
topmost() {
    local child info
    for child in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
        info=$(xwininfo -id "$child")
        if grep -q 'Map State: IsViewable' <<<"$info" && ! grep -qE '^ +(Width|Height): 1$' <<<"$info" &&
            ! grep -qE '^ +Absolute upper-left [XY]: +-' <<<"$info"; then
            printf '%d\n' "$child"
            return
        fi
    done
}
ontop() { [ "$(topmost)" = "$(toplevel "$1")" ]; }
focusis() { [ "$(xdotool getwindowfocus)" = "$1" ]; }
# Width of the text $1 in the boxes' font (the one fontconfig gives for DejaVu Sans), 14 pixels.
textwidth() { convert -font "$(fc-match -f '%{file}' 'DejaVu Sans')" -pointsize 14 label:"$1" -format %w info:; }
width() { xwininfo -id "$1" | awk '/Width:/ {print $2}'; }

starttray
startserver
waitfor 5 docked || fail "the icon never docked"
start game xlogo -name game -geometry 600x400+200+200
waitfor 10 haswindow '^game$' || fail "the game's stand-in never appeared"
game=$(windows '^game$' | head -n1)
xdotool windowfocus --sync "$game"
waitfor 5 focusis "$game" || fail "the game's stand-in has no focus"

# A probe named $1 sends the text $2 and stays; sets $caption and $textbox to the caption and window
# of the server's box showing it.
sendtext() {
    start "$1" "$probe" --wait 3000 --listen 30000 "$2"
    waitfor 5 outputline "$1" '^clientid ' || fail "the probe $1 never logged on"
    caption="Client id: $(outputline "$1" '^clientid ' | cut -d' ' -f2), Packet Type: 65535"
    waitfor 5 haswindow "$(anchored "$caption")" || fail "no box for the text \"$2\""
    textbox=$(windows "$(anchored "$caption")" | head -n1)
}

sendtext text hello
box=$textbox
waitfor 5 ontop "$box" || fail "the text box is not on top"
focusis "$game" || fail "the text box took the focus from the game"
xprop -id "$box" _NET_WM_USER_TIME | grep -q '= 0$' || fail "the box does not ask to be left unfocused"
[ "$(width "$box")" -ge $(($(textwidth "$caption") + 32)) ] ||
    fail "the box, $(width "$box") pixels wide, cuts its caption of $(textwidth "$caption")"
if [ -z "${CORVANE_BOXES_WM:-}" ]; then
    xdotool windowraise "$game"
    waitfor 5 ontop "$box" || fail "the text box stayed under the game"
fi
eval "$(xdotool getwindowgeometry --shell "$box")"
xdotool mousemove $((X + 8)) $((Y + 8)) click 1
waitfor 5 focusis "$box" || fail "a click did not give the box the focus"
xdotool key Return
waitfor 5 eval '! haswindow "$(anchored "$caption")"' || fail "Return did not answer the clicked box"
waitfor 5 focusis "$game" || fail "the answered box did not give the focus back to the game"

# The quit dialog, asked for with a double click, takes the focus; a text shown meanwhile lies over it.
question='^Corvane Server: Clients Connected: 1$'
doubleclickicon || fail "no icon to click"
waitfor 5 haswindow "$question" || fail "no quit question"
dialog=$(windows "$question" | head -n1)
waitfor 5 focusis "$dialog" || fail "the quit question did not take the focus: $(xdotool getwindowfocus) $(xdotool getwindowfocus getwindowname) dialog $dialog game $game"
sendtext inner over
inner=$textbox
waitfor 5 ontop "$inner" || fail "the text box lies under the quit question"
xprop -id "$inner" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$dialog")" ||
    fail "the text box does not belong to the quit question"
eval "$(xdotool getwindowgeometry --shell "$dialog")"
dialogx=$X
eval "$(xdotool getwindowgeometry --shell "$inner")"
[ "$X" -gt "$dialogx" ] || fail "the text box hides the quit question's left edge"
waitfor 5 focusis "$inner" || fail "the text box over the quit question has no focus"
xdotool key Return
waitfor 5 eval '! haswindow "$(anchored "$caption")"' || fail "Return did not answer the text box"
waitfor 5 focusis "$dialog" || fail "the quit question did not get the focus back"
xdotool key n
waitfor 5 eval '! haswindow "$question"' || fail "n did not answer the quit question"
alive "$serverpid" || fail "the server ended"
echo "ok${CORVANE_BOXES_WM:+ under $CORVANE_BOXES_WM}"
