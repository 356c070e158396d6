#!/bin/bash
# Whole-program measurement of the real game under a private X server, as a
# player sees it: for each of several launches, the time from launch until
# the window is mapped, until its first content and until the complete
# picture (the last change before 300 ms without one), read from the X
# server's damage events by startup_watch; then CPU use while idle and while
# playing 10 seconds with scripted mouse moves (% of one core, the X server's
# share beside it) and the peak resident memory.
#
# usage: bench/whole_program/measure.sh [path/to/quarzel]   (default: build/quarzel)
# Needs bash, Xvfb, xdotool and startup_watch (scripts/install-deps linux bench,
# then build). Prints, never fails on a figure. Launches run with a fresh
# cache folder, so the first launch finds nothing remembered; the machine's
# load average is printed beside the figures.
set -eu
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
exe=$(realpath "${1:-$root/build/quarzel}")
watch=${STARTUP_WATCH:-$(dirname "$exe")/bench/whole_program/startup_watch}
play_seconds=${PLAY_SECONDS:-10}
idle_seconds=${IDLE_SECONDS:-5}
hz=$(getconf CLK_TCK)

[ -x "$exe" ] || { echo "measure: no game at $exe (build it first)" >&2; exit 1; }
[ -x "$watch" ] || {
    echo "measure: no start-up watcher at $watch (scripts/install-deps bench, then build)" >&2
    exit 1
}
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
work=$(mktemp -d /tmp/quarzel-measure-XXXXXX)
cp "$root"/resources/sounds/*.wav "$work"/ 2>/dev/null || true

xpid=""
gpid=""
cleanup() {
    [ -n "$gpid" ] && kill "$gpid" 2>/dev/null || true
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

. "$root/bench/xserver.sh"
start_xvfb "$work"

# CPU ticks (user + system) a process has used so far.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
percent() { awk -v d="$1" -v s="$2" -v hz="$hz" 'BEGIN { printf "%.2f", 100 * d / (s * hz) }'; }

# The game keeps its remembered font choices in the user's cache folder; a
# private one makes every measurement start from the same state.
export XDG_CACHE_HOME="$work/cache"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

# Time to the complete first picture, watched from outside: one line per
# launch, then the median of each column.
runs=${FIRST_FRAME_RUNS:-10}
cd "$work"
: >"$work/watch"
for n in $(seq "$runs"); do
    line=$("$watch" -- "$exe" 2>>"$work/stderr") || line="failed (see standard error)"
    echo "$line" >>"$work/watch"
    printf '  launch %2d: %s\n' "$n" "$line" >>"$work/launches"
    rm -f "$work/quarzel.ini"
done
# The median (and with "best", also the smallest) of one column.
median() {
    awk -v col="$1" '{ for (i = 1; i < NF; i++) if ($i == col) print $(i + 1) }' "$work/watch" |
        grep -v n/a | sort -n | awk -v best="${2:-}" '{ v[NR] = $1 } END {
            if (!NR) { print "n/a"; exit }
            printf "%.1f", v[int((NR + 1) / 2)]; if (best) printf " (best %.1f)", v[1] }'
}
pictures=$(awk '{ for (i = 1; i < NF; i++) if ($i == "picture") print $(i + 1) }' "$work/watch" |
    sort | uniq -c | awk '{ printf "%s%s x%d", sep, $2, $1; sep = ", " }')

# The game for the CPU and memory figures, started directly.
launch() {
    "$exe" >/dev/null 2>>"$work/stderr" &
    gpid=$!
}

launch
win=$(xdotool search --sync --name '^QUARZEL$' | head -n1)
xdotool windowfocus "$win" 2>/dev/null || true
eval "$(xdotool getwindowgeometry --shell "$win")" # X, Y
sleep 1

# Idle: the start-up board, nothing happening.
g0=$(ticks "$gpid"); x0=$(ticks "$xpid")
sleep "$idle_seconds"
g1=$(ticks "$gpid"); x1=$(ticks "$xpid")
idle_game=$(percent $((g1 - g0)) "$idle_seconds")
idle_x=$(percent $((x1 - x0)) "$idle_seconds")

# Play: New game from the menu by keyboard, then the mouse sweeps the paddle
# across the field; a new game every few seconds keeps one running.
new_game() { xdotool key F10 Down Return; }
new_game
g0=$(ticks "$gpid"); x0=$(ticks "$xpid")
t_end=$(($(date +%s) + play_seconds))
step=0
while [ "$(date +%s)" -lt "$t_end" ]; do
    # A triangle wave over the play field, one move every 50 ms.
    phase=$((step % 80))
    [ "$phase" -lt 40 ] && off=$((phase * 10)) || off=$(((80 - phase) * 10))
    xdotool mousemove $((X + 30 + off)) $((Y + 300))
    step=$((step + 1))
    [ $((step % 60)) -eq 0 ] && new_game
    sleep 0.05
done
g1=$(ticks "$gpid"); x1=$(ticks "$xpid")
play_game=$(percent $((g1 - g0)) "$play_seconds")
play_x=$(percent $((x1 - x0)) "$play_seconds")
peak_kib=$(awk '/VmHWM/ { print $2 }' "/proc/$gpid/status")

kill -TERM "$gpid"
wait "$gpid" 2>/dev/null && code=0 || code=$?
gpid=""

echo "quarzel whole-program measurement ($exe)"
echo "  load average before / after: $load_before / $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)"
echo "  start-up, ms after launch (mapped, first content, complete picture; CPU ms of the run):"
cat "$work/launches"
echo "  median of $runs launches    : mapped $(median mapped) ms, first content $(median first) ms, complete picture $(median complete best) ms"
echo "  CPU per launch, median     : $(median cpu) ms (all threads, start to end)"
echo "  complete pictures          : $pictures"
echo "  idle CPU, ${idle_seconds} s              : game $idle_game %  (X server $idle_x %)"
echo "  playing CPU, ${play_seconds} s           : game $play_game %  (X server $play_x %)"
echo "  peak RSS                   : $(awk -v k="$peak_kib" 'BEGIN { printf "%.1f", k / 1024 }') MiB"
echo "  exit code after SIGTERM    : $code"
if [ -s "$work/stderr" ]; then
    echo "  standard error:"
    sed 's/^/    /' "$work/stderr"
fi
