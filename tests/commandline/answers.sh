#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# answers.sh VERSION PROGRAM...: each program, with no display, answers
#   --version   exit 0, "NAME VERSION" alone on standard output
#   --help      exit 0, that line first, then its text
#   --frobnicate  exit 2, nothing on standard output, the problem naming the option and a
#               "usage: NAME ..." line on standard error, and nothing more
set -uo pipefail
version=$1
shift
unset DISPLAY
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The programs run in a folder of their own, which their answers leave empty.
mkdir "$work/run"
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}
for program in "$@"; do
    name=$(basename "$program")
    run() {
        (cd "$work/run" && exec "$program" "$@") >"$work/out" 2>"$work/err"
        code=$?
    }
    run --version
    [ $code -eq 0 ] || fail "$name --version exits $code"
    [ "$(cat "$work/out")" = "$name $version" ] || fail "$name --version says: $(cat "$work/out")"
    run --help
    [ $code -eq 0 ] || fail "$name --help exits $code"
    [ "$(head -n1 "$work/out")" = "$name $version" ] || fail "$name --help begins: $(head -n1 "$work/out")"
    [ "$(wc -l <"$work/out")" -gt 2 ] || fail "$name --help says no more than its version"
    run --frobnicate
    [ $code -eq 2 ] || fail "$name --frobnicate exits $code"
    [ ! -s "$work/out" ] || fail "$name --frobnicate wrote to standard output: $(cat "$work/out")"
    [ "$(wc -l <"$work/err")" -eq 2 ] && grep -q frobnicate "$work/err" &&
        [ "$(tail -n1 "$work/err" | cut -d' ' -f1-2)" = "usage: $name" ] ||
        fail "$name --frobnicate says: $(cat "$work/err")"
    [ -z "$(ls -A "$work/run")" ] || fail "$name left files: $(ls -A "$work/run")"
done
[ $failed -eq 0 ] && echo "ok: $# programs"
exit $failed
