# SPDX-License-Identifier: GPL-3.0-or-later
# Under a limit on its address space (ulimit -v) the client shows the sound box of a machine
# without sound and ends as that box's No says, or ends with a box of its own; it never ends on a
# signal. Before the allocator's arenas were held down and Mesa's threads with them, fontconfig
# (reading its configuration at that box) or Mesa (making the GL context) crashed at some of these
# limits on a 16-core machine, at random: 2 runs of 4 at 500000. A machine of few cores starts few
# GL threads and may not have crashed.
# Each limit is one short run of the client, about a second.
source "$(dirname "$0")/lib.sh"

# grep reads the whole list: with -q it could end first, and pipefail would take ldd's broken pipe
# for no match.
if ldd "$client" | grep libasan >/dev/null; then
    echo "ok: skipped, the address sanitizer reserves more address space than any of these limits"
    exit 0
fi

# True once the client $pid has ended; until then answers each box it shows with Escape, and ends
# its game window, once shown, with SIGTERM.
settle() {
    gone "$pid" && return 0
    local box
    box=$(xdotool search --onlyvisible --classname '^corvanemessagebox$' 2>/dev/null | head -n1 || true)
    [ -n "$box" ] && xdotool windowfocus --sync "$box" key Escape 2>/dev/null && answered=1
    clientshown && kill -TERM "$pid" 2>/dev/null
    return 1
}

# At 400000 the libraries alone leave too little for Mesa to make a GL context, which it would
# crash on: the client refuses the context and shows its box.
for limit in 400000 500000 550000 600000 800000 1000000 1100000 1200000; do
    start "limit$limit" bash -c "ulimit -v $limit && ALSOFT_DRIVERS=none exec '$client'"
    pid=$lastpid
    answered=0
    waitfor 60 settle || fail "the client under ulimit -v $limit did not end"
    status=0
    wait "$pid" || status=$?
    [ "$status" -lt 128 ] || fail "the client under ulimit -v $limit ended on signal $((status - 128))"
    [ "$answered" = 1 ] || fail "the client under ulimit -v $limit ended (exit $status) without a box"
done
echo "ok: under each limit the client ended by its own rule, never on a signal"
