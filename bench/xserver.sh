# A private X server for the bench scripts, which source this file:
#
#   . "$root/bench/xserver.sh"
#   start_xvfb "$work"    # then DISPLAY is set and $xpid is the server
#
# Xvfb picks a free display and writes its number to "$work/display". It
# keeps its state when the last client leaves, so every launch meets the same
# server. The caller kills $xpid when it is done.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$1/display" >/dev/null 2>&1 &
    xpid=$!
    for _ in $(seq 100); do
        [ -s "$1/display" ] && break
        sleep 0.05
    done
    [ -s "$1/display" ] || { echo "$(basename "$0"): Xvfb did not start" >&2; exit 1; }
    DISPLAY=":$(head -n1 "$1/display")"
    export DISPLAY
}
