#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it on the current X display: the server
# first (it lives in the tray), then the client, both in the game's data folder build/game/.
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
mkdir -p build/game
(cd build/game; exec ../bin/CorvaneServer) &
server=$!
if [ -x build/bin/CorvaneClient ]; then
    (cd build/game; exec ../bin/CorvaneClient)
else
    echo "play: the server runs (tray icon \"Corvane Server\"); the client program is not built yet."
    echo "play: build/bin/corvane-sim plays the game without a screen meanwhile (see README)."
    wait "$server"
fi
