#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file of the game's folders includes a header from tools/, or a game target
# links a library defined there. $1: the source tree; $2: the build's list of what each game target
# links ("owner library folder" per line); the rest: the game's folders.
set -uo pipefail
root=$1 links=$2
shift 2
status=0
[ -s "$links" ] || { echo "no link list in $links"; exit 1; }
if found=$(cd "$root" && grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]tools/' "$@"); then
    echo "the game includes headers from tools/:"
    echo "$found"
    status=1
fi
if found=$(awk '$3 ~ /^tools(\/|$)/' "$links"); then
    if [ -n "$found" ]; then
        echo "game targets link libraries from tools/ (target, library, its folder):"
        echo "$found"
        status=1
    fi
fi
targets=$(cut -d' ' -f1 "$links" | sort -u | wc -l)
[ $status -eq 0 ] && echo "$targets game targets include and link nothing from tools/"
exit $status
