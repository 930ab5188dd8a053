#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# random(n) compiles; random() must not, since it would silently call the C library's random().
set -uo pipefail
compiler=$1
top=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf '#include "common/random.h"\nint draw() { return random(6); }\n' >"$dir/range.cpp"
# The C library's random() is declared wherever <cstdlib> is, which is where the mistake can happen.
printf '#include <cstdlib>\n#include "common/random.h"\nlong draw() { return random(); }\n' >"$dir/norange.cpp"
if ! "$compiler" -std=c++20 -fsyntax-only -I"$top" "$dir/range.cpp"; then
    echo "FAIL: random(6) does not compile"
    exit 1
fi
if "$compiler" -std=c++20 -fsyntax-only -I"$top" "$dir/norange.cpp" 2>"$dir/errors"; then
    echo "FAIL: random() without a range compiles"
    exit 1
fi
if ! grep -q "ambiguous" "$dir/errors"; then
    echo "FAIL: random() is refused for another reason:"
    cat "$dir/errors"
    exit 1
fi
echo "random() without a range is refused as ambiguous"
