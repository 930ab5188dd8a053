# SPDX-License-Identifier: GPL-3.0-or-later
# A FIFO among the game's data neither hangs the client nor keeps it from ending: a FIFO song
# gives the "Loading a mod" box and the game goes on, ending on SIGTERM; a FIFO texture gives the
# "Unable to open texture file:" box naming it, and the client ends after it.
source "$(dirname "$0")/lib.sh"

rm "$work/music"
mkdir "$work/music"
mkfifo "$work/music/0fifo.mod"
ln -s "$CORVANE_GAME/music/corvane.mod" "$work/music/1corvane.mod"
startclient song
caption='Loading a mod'
waitfor 20 haswindow "$(anchored "$caption")" || fail "no box \"$caption\" for the FIFO song"
boxshows "$caption" "Error loading file" 0x42010 || fail "the box does not say the song could not be loaded"
answer "$(anchored "$caption")" Return
waitforclient
kill -TERM "$clientpid"
waitfor 10 gone "$clientpid" || fail "the client did not end on SIGTERM"
wait "$clientpid" || fail "the client did not exit 0 on SIGTERM"

rm "$work/music/0fifo.mod" "$work/texture_high"
mkdir "$work/texture_high"
mkfifo "$work/texture_high/txt0.tga"
startclient texture
caption='Unable to open texture file:'
waitfor 20 haswindow "$(anchored "$caption")" || fail "no box \"$caption\" for the FIFO texture"
boxshows "$caption" "texture_high/txt0.tga" || fail "the box does not name texture_high/txt0.tga"
answer "$(anchored "$caption")" Return
waitfor 10 gone "$clientpid" || fail "the client did not end after the box"
wait "$clientpid" || fail "the client did not exit 0 after the box"
echo "ok: a FIFO song gives its box and the game goes on; a FIFO texture gives its box and the end"
