# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by scripts: corvane_start_xvfb starts a private Xvfb on a free display and exports
# DISPLAY; corvane_stop_xvfb ends it. CORVANE_XVFB_SCREEN sets the screen (1024x768x24 unless set).
corvane_start_xvfb() {
    local fifo
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${CORVANE_XVFB_SCREEN:-1024x768x24}" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
    CORVANE_XVFB_PID=$!
    local n
    read -r n <"$fifo"
    rm -f "$fifo"
    export DISPLAY=":$n"
}

corvane_stop_xvfb() {
    [ -n "${CORVANE_XVFB_PID:-}" ] && kill "$CORVANE_XVFB_PID" 2>/dev/null
    CORVANE_XVFB_PID=""
}
