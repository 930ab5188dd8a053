#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Plays a recorded game (CorvaneClient --record FILE) on a private X server, in a scratch folder
# that links the built game's data, and writes the screenshots it takes (where the game pressed
# F12) as PNG files into OUTDIR, at the size given (default: the screen's own).
# Usage: bash tools/replay-screenshots.sh RECORDING OUTDIR [WIDTHxHEIGHT]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
recording=$(readlink -f "${1:?usage: replay-screenshots.sh RECORDING OUTDIR [WIDTHxHEIGHT]}")
out=${2:?usage: replay-screenshots.sh RECORDING OUTDIR [WIDTHxHEIGHT]}
size=${3:-}
mkdir -p "$out"
out=$(readlink -f "$out")
work=$(mktemp -d)
# shellcheck source=tools/xvfb.sh
source "$top/tools/xvfb.sh"
trap 'corvane_stop_xvfb; rm -rf "$work"' EXIT
for folder in texture texture_high sound music voice; do
    ln -s "$top/build/game/$folder" "$work/$folder"
done
corvane_start_xvfb
(cd "$work" && ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null} exec "$top/build/bin/CorvaneClient" --play "$recording" >/dev/null)
for shot in "$work"/screenshot*.tga; do
    [ -e "$shot" ] || { echo "replay-screenshots: the recording took no screenshot" >&2; exit 1; }
    name=$(basename "$shot" .tga)
    convert "$shot" -auto-orient ${size:+-resize "$size"} "$out/$name.png"
    echo "$out/$name.png"
done
