#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when any program given links a library of X, GL or a sound device, naming both.
set -uo pipefail
device='lib(X11|Xext|Xft|Xrender|xcb|GL|GLX|GLU|OpenGL|EGL|openal|sndfile|openmpt|asound|pulse)[.-]'
status=0
[ $# -gt 0 ] || { echo "no programs given"; exit 1; }
for program in "$@"; do
    if ! libraries=$(ldd "$program" 2>&1); then
        echo "ldd failed on $program: $libraries"
        status=1
        continue
    fi
    if found=$(grep -E "$device" <<<"$libraries"); then
        echo "$(basename "$program") links a device library:"
        echo "$found"
        status=1
    fi
done
[ $status -eq 0 ] && echo "$# programs link no device library"
exit $status
