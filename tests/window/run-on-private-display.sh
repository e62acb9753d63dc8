#!/usr/bin/env bash
# Runs one program on a virtual X display of its own, so that no other test's windows, focus or
# pointer share its screen. Xvfb chooses a free display number itself (-displayfd), so two of
# these started at the same moment never race for the same number as "xvfb-run -a" can.
#
#   run-on-private-display.sh <program> [arguments...]
#
# BRISKOTANE_WINDOW_SCREEN overrides the screen (default 1600x1000x24: two editor windows fit
# side by side).
set -euo pipefail

screen="${BRISKOTANE_WINDOW_SCREEN:-1600x1000x24}"
workdir="$(mktemp -d /tmp/briskotane-display-XXXXXX)"
xvfb_pid=""

cleanup()
{
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$workdir"
}
trap cleanup EXIT

# -noreset keeps the server (and the atoms the program interns) alive between clients.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$workdir/display" 2>"$workdir/xvfb.log" &
xvfb_pid=$!

for _ in $(seq 1 200); do
    if [ -s "$workdir/display" ]; then
        break
    fi
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "Xvfb did not start:" >&2
        cat "$workdir/xvfb.log" >&2
        exit 1
    fi
    sleep 0.05
done

if [ ! -s "$workdir/display" ]; then
    echo "Xvfb gave no display number" >&2
    exit 1
fi

export DISPLAY=":$(head -n 1 "$workdir/display")"
# The outer session's cookie file, if any, holds nothing for this display; local clients are
# let in without one.
unset XAUTHORITY

status=0
"$@" || status=$?
exit "$status"
