#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The screenshots the AppStream description shows (packaging/screenshots/), taken by
# replay-screenshots.sh from the recorded games in tests/client/recordings/: a fight beside the
# planet and the dock menu from flight.rec, eight computer ships from battle.rec. Run it from the
# top of the tree after a build, when the art or the recordings have changed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for recording in flight battle; do
    bash "$top/tools/replay-screenshots.sh" "$top/tests/client/recordings/$recording.rec" "$work/$recording" >/dev/null
done
out=$top/packaging/screenshots
mkdir -p "$out"
cp "$work/flight/screenshot003.png" "$out/fight.png"
cp "$work/battle/screenshot002.png" "$out/battle.png"
cp "$work/flight/screenshot009.png" "$out/dock.png"
ls -l "$out"
