# SPDX-License-Identifier: GPL-3.0-or-later
# F12 writes only new files: a name that exists as anything (a link to nowhere, a FIFO) is passed
# over without being followed or opened, and a picture that does not fit on the disc leaves no
# file behind, only a line on standard error; the game goes on.
source "$(dirname "$0")/lib.sh"

# Presses F12 in window $1 and waits for the whole file $2 of a 1024 x 768 screen.
shoot() {
    xdotool windowfocus --sync "$1" key F12
    waitfor 10 filled "$2" $((18 + 1024 * 768 * 3)) || fail "F12 wrote no whole $2"
}

ln -s "$work/elsewhere.tga" "$work/screenshot000.tga"
mkfifo "$work/screenshot002.tga"
startclient client
waitforclient
w=$(clientwindow)
shoot "$w" "$work/screenshot001.tga"
[ -e "$work/elsewhere.tga" ] && fail "the link screenshot000.tga was followed"
shoot "$w" "$work/screenshot003.tga"
[ -p "$work/screenshot002.tga" ] || fail "the FIFO screenshot002.tga was replaced"
escapeclient

# A disc of 1 MiB, which the 2.4 MB picture cannot fit: mounted for the client alone, and seen
# through its own view of the file system.
if [ "$(id -u)" != 0 ]; then
    echo "ok: links and FIFOs passed over; the full disc needs root to mount, skipped"
    exit 0
fi
mkdir "$work/full"
links=""
for folder in texture texture_high sound music voice; do
    links="$links ln -s '$CORVANE_GAME/$folder' '$work/full/$folder' &&"
done
start full unshare -m sh -c "mount --make-rprivate / && mount -t tmpfs -o size=1m tmpfs '$work/full' &&
    $links cd '$work/full' && exec '$client'"
clientpid=$lastpid
waitforclient
w=$(clientwindow)
xdotool windowfocus --sync "$w" key F12
waitfor 10 grep -q 'no screenshot: screenshot000.tga: No space left on device' "$work/full.err" ||
    fail "the full disc was not reported"
inside=/proc/$clientpid/root$work/full
[ -d "$inside/texture" ] || fail "the client's own view of its folder cannot be read"
[ -e "$inside/screenshot000.tga" ] && fail "the part of the picture that fitted was left as screenshot000.tga"
escapeclient
echo "ok: links and FIFOs passed over, nothing followed; a picture too big for the disc left no file"
