# SPDX-License-Identifier: GPL-3.0-or-later
# On a screen without a true-colour visual for OpenGL (8 bits deep) the client shows its box
# "Unable to open opengl window, Try changeing Screen depth to 16bit color, 640x480 mode" with the
# default caption, and once it is closed ends with exit code 0, leaving no window.
export CORVANE_XVFB_SCREEN=1024x768x8
source "$(dirname "$0")/lib.sh"

startclient client
text="Unable to open opengl window, Try changeing Screen depth to 16bit color, 640x480 mode"
waitfor 10 haswindow '^Error$' || fail "no box"
boxshows Error "$text" || fail "the box does not show \"$text\""
alive "$clientpid" || fail "the client ended before its box was closed"
answer '^Error$' Return
waitfor 10 gone "$clientpid" || fail "the client did not end after the box"
wait "$clientpid" || fail "the client did not exit 0 after the box"
haswindow '^Corvane Client$' && fail "a client window is left"
echo "ok: the OpenGL box, then exit 0"
