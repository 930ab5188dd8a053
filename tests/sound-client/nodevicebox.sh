# SPDX-License-Identifier: GPL-3.0-or-later
# The client on a machine where OpenAL finds no sound device: the start asks whether to go on
# without sound; No ends it with exit code 1, Yes plays on in silence until Escape.
source "$(dirname "$0")/../client/lib.sh"
export ALSOFT_DRIVERS=nosuchdevice

box() { windows '^Error$' | head -n1; }
hasbox() { [ -n "$(box)" ]; }

startclient refused
waitfor 20 hasbox || fail "no box asked about the sound"
xdotool windowfocus --sync "$(box)" key n
waitfor 10 gone "$clientpid" || fail "the client did not end on No"
code=0
wait "$clientpid" || code=$?
[ $code -eq 1 ] || fail "No ended the client with exit code $code, not 1"

startclient silent
waitfor 20 hasbox || fail "no box asked about the sound the second time"
xdotool windowfocus --sync "$(box)" key y
waitforclient
escapeclient
echo "ok: No ended the client with exit code 1; Yes went on without sound"
