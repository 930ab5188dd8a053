#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes a contact sheet of the game's textures: every TGA file of build/game/texture/ and
# build/game/texture_high/, over a checkerboard so the transparent parts show, each labelled with
# its folder, name, size and TGA image type. Usage: bash tools/contact-sheet.sh [GAMEDIR [OUT.png]]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$top/build/game}
out=${2:-$top/build/contact-sheet.png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

n=0
for folder in texture texture_high; do
    for file in "$game/$folder"/*.tga; do
        [ -e "$file" ] || continue
        name=$(basename "$file")
        size=$(identify -format '%wx%h' "$file")
        type=$(od -An -tu1 -j2 -N1 "$file" | tr -d ' ')
        n=$((n + 1))
        convert -size 256x256 pattern:checkerboard +level 10%,24% \
            \( "$file" -auto-orient -resize 256x256 \) -gravity center -composite \
            -set label "$folder/$name\n$size, type $type" "$work/$(printf %03d $n).png"
    done
done
if [ "$n" -eq 0 ]; then
    echo "contact-sheet: no TGA files under $game (build first)" >&2
    exit 1
fi
montage "$work"/*.png -tile 6x -geometry 256x256+6+6 -background '#303038' -fill white \
    -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -pointsize 14 "$out"
echo "$out"
