#!/bin/bash
# Closing the game's window from outside, many times over: each run starts
# the real game on a private X server, waits for its first picture, lets it
# run a random moment (0 to 300 ms, idle or in a game), destroys the window
# the way `xdotool windowclose` does and waits up to 5 s for the process to
# end. Counts the runs that ended with exit code 0, with another code, and
# those still running after 5 s (then killed); checks that the settings file
# is byte for byte what it was.
#
# usage: bench/ending/close_from_outside.sh RUNS [openbox|bare] [path/to/quarzel]
# Needs Xvfb, xdotool and (for openbox) openbox. Prints, never fails on a count.
set -u
export LC_ALL=C

runs=${1:-200}
mode=${2:-openbox}
root=$(cd "$(dirname "$0")/../.." && pwd)
exe=$(realpath "${3:-$root/build/quarzel}")
[ -x "$exe" ] || { echo "close_from_outside: no game at $exe (build it first)" >&2; exit 1; }

work=$(mktemp -d /tmp/quarzel-close-XXXXXX)
. "$root/bench/xserver.sh"
start_xvfb "$work"
wm=
if [ "$mode" = openbox ]; then
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.05
    done
    # It announces itself before it takes windows in hand; a window mapped
    # in between can stay unmapped.
    sleep 0.5
fi
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    kill "$xpid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

settings=$'Sound=on\nLanguage=1\nName=Quarzel\n'
zero=0 other=0 hung=0 changed=0
for i in $(seq "$runs"); do
    dir="$work/run"
    rm -rf "$dir"
    mkdir "$dir"
    printf '%s' "$settings" >"$dir/quarzel.ini"
    (cd "$dir" && SDL_AUDIODRIVER=dummy exec "$exe" 2>"$dir/stderr.txt") &
    pid=$!
    win=$(timeout 10 xdotool search --sync --onlyvisible --name "^QUARZEL$" 2>"$work/xdotool.err" | head -n1)
    if [ -z "$win" ]; then
        echo "run $i: no window: $(head -c 300 "$dir/stderr.txt") $(cat "$work/xdotool.err")"
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        other=$((other + 1))
        continue
    fi
    # Half the runs start a game first (F10, Down, Enter: Game, Start new game).
    if [ $((i % 2)) -eq 0 ]; then xdotool key F10 Down Return 2>/dev/null; fi
    sleep "0.$(printf '%03d' $((RANDOM % 300)))"
    xdotool windowclose "$win" 2>/dev/null
    code=
    for _ in $(seq 100); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            code=$?
            break
        fi
        sleep 0.05
    done
    if [ -z "$code" ]; then
        hung=$((hung + 1))
        echo "run $i: still running 5 s after its window was destroyed"
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    elif [ "$code" -eq 0 ]; then
        zero=$((zero + 1))
    else
        other=$((other + 1))
        echo "run $i: exit code $code: $(head -c 300 "$dir/stderr.txt")"
    fi
    [ "$(cat "$dir/quarzel.ini"; echo x)" = "${settings}x" ] || changed=$((changed + 1))
done
echo "close_from_outside ($mode): $runs runs: $zero exit 0, $other other exit, $hung hung," \
    "$changed with the settings file changed"
