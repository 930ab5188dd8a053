# SPDX-License-Identifier: GPL-3.0-or-later
# The game's window as a desktop's taskbar reads it: its class ties it to the menu entry
# (StartupWMClass), it names its process and machine, its title, and its icon is the game's
# emblem, picture for picture as the icon theme's files are drawn from it.
source "$(dirname "$0")/lib.sh"

property() { xprop -id "$w" -notype "$@"; }

startserver
startclient client
waitforclient
w=$(clientwindow)

[ "$(property WM_CLASS)" = 'WM_CLASS = "corvane", "Corvane"' ] || fail "class: $(property WM_CLASS)"
[ "$(property _NET_WM_PID)" = "_NET_WM_PID = $clientpid" ] || fail "process: $(property _NET_WM_PID)"
[ "$(property WM_CLIENT_MACHINE)" = "WM_CLIENT_MACHINE = \"$(hostname)\"" ] ||
    fail "machine: $(property WM_CLIENT_MACHINE)"
[ "$(property WM_NAME)" = 'WM_NAME = "Corvane Client"' ] || fail "title: $(property WM_NAME)"
[ "$(property _NET_WM_NAME)" = '_NET_WM_NAME = "Corvane Client"' ] || fail "title: $(property _NET_WM_NAME)"
desktop=$(dirname "$0")/../../packaging/corvane.desktop
grep -qx 'StartupWMClass=Corvane' "$desktop" || fail "the menu entry does not name the window's class"

# The icon's pictures as ARGB numbers against the emblem's files of the same sizes.
mkdir "$work/icons"
"$CORVANE_BIN/corvane-icon" "$work/icons" 16 32 || fail "the emblem's files were not drawn"
for size in 16 32; do
    convert "$work/icons/$size.png" -depth 8 "rgba:$work/icons/$size.rgba"
done
property 32c _NET_WM_ICON | python3 -c "
import sys
values = [int(v) for v in sys.stdin.read().split('=', 1)[1].replace(',', ' ').split()]
at = 0
for size in (16, 32):
    assert values[at:at + 2] == [size, size], 'picture %d: %s' % (size, values[at:at + 2])
    rgba = open('$work/icons/%d.rgba' % size, 'rb').read()
    argb = [rgba[i + 3] << 24 | rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2] for i in range(0, len(rgba), 4)]
    assert values[at + 2:at + 2 + size * size] == argb, 'picture %d differs from the emblem' % size
    at += 2 + size * size
assert at == len(values), 'more than two pictures'
" || fail "the window's icon is not the game's emblem"

escapeclient "$w"
