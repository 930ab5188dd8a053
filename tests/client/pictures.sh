# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures of the game from recorded games, compared with the reference pictures kept beside this
# test (at a quarter of the screen's width, with a small tolerance for the software renderer):
#   logon-000      the log-on screen
#   flight-000     the space view at rest, the planet beside the ship
#   flight-001     zoomed out
#   flight-002..6  three computer ships closing in, shots, hits
#   flight-007..8  the ship flown away, the target bracket on a ship
#   flight-009     landed: the docked view, black under the dock menu
#   flight-010     back in space after Backspace
#   battle-000..5  eight computer ships spawned at the centre fighting: shots, hits, shield ripples
#   battle-006..7  flown away from them at full thrust with one of them as the target, in view
#   battle-008     the target out of view: its pointer at the top edge
# Arguments: the recordings to replay by name (flight, battle, ...; all when none is given), so that
# each can run as a test of its own beside the others. Run with --update first to write their
# references anew (after the art changed).
source "$(dirname "$0")/lib.sh"
update=
if [ "${1:-}" = --update ]; then
    update=--update
    shift
fi
pictures=$clienthere/pictures
# At most this many of the 256 x 192 pixels may differ by more than 3 %.
allowed=400
recordings=()
for name in "$@"; do
    [ -e "$clienthere/recordings/$name.rec" ] || fail "no recording named $name"
    recordings+=("$clienthere/recordings/$name.rec")
done
[ ${#recordings[@]} -gt 0 ] || recordings=("$clienthere"/recordings/*.rec)

for recording in "${recordings[@]}"; do
    name=$(basename "$recording" .rec)
    rm -f "$work"/screenshot*.tga
    startclient "$name" --play "$recording"
    waitfor 120 gone "$clientpid" || fail "the replay of $name did not end"
    wait "$clientpid" || fail "the replay of $name did not exit 0"
    shots=("$work"/screenshot*.tga)
    [ -e "${shots[0]}" ] || fail "the replay of $name wrote no screenshot"
    for shot in "${shots[@]}"; do
        number=$(basename "$shot" .tga)
        number=${number#screenshot}
        picture=$name-$number.png
        convert "$shot" -auto-orient -resize 256x192 -strip "$work/$picture"
        if [ "$update" = --update ]; then
            cp "$work/$picture" "$pictures/$picture"
            continue
        fi
        [ -e "$pictures/$picture" ] || fail "no reference picture $picture"
        differ=$(compare -metric AE -fuzz 3% "$work/$picture" "$pictures/$picture" null: 2>&1 || true)
        [ "$differ" -le "$allowed" ] 2>/dev/null ||
            fail "$picture differs from its reference in $differ pixels (at most $allowed allowed)"
    done
done
[ "$update" = --update ] && echo "updated: $(ls "$pictures" | wc -l) reference pictures"
echo "ok: every picture of $(basename -a "${recordings[@]}" | paste -sd' ') matches its reference"
