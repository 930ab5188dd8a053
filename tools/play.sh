#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the game needs, builds it and starts it on the current X display: the server
# first (it lives in the tray), then the client, both in the game's data folder build/game/,
# where the client reads texture/, texture_high/, sound/, music/ and voice/ and writes its
# screenshots. Arguments go to the client (for instance --record FILE). A server started here is
# ended again when the game ends; one that already ran is left alone.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
if [ -z "${DISPLAY:-}" ]; then
    echo "play: no X display (DISPLAY is empty); start the game from a desktop session." >&2
    exit 1
fi
game=$top/build/game
server=
# The server answers within a pass of its loop, which sleeps a second.
if ! build/bin/corvane-probe --wait 1500 --listen 0 >/dev/null 2>&1; then
    (cd "$game" && exec ../bin/CorvaneServer) &
    server=$!
    trap '[ -n "$server" ] && kill -TERM "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
fi
code=0
(cd "$game" && exec ../bin/CorvaneClient "$@") || code=$?
exit "$code"
