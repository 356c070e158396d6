#!/bin/bash
# The Windows program's figures: the sizes of the executable, the zip and the
# installer, and its start-up time under Wine against a minimal Windows
# program (minimal.cpp) on a private X server, alternating in one run
# (win32_startup).
#
# usage: bench/win32/measure.sh [ROUNDS]   (default 30)
# Needs make windows and the default build (win32_startup), Xvfb and Wine.
# Prints, never fails on a figure.
set -eu
export LC_ALL=C

root=$(cd "$(dirname "$0")/../.." && pwd)
rounds=${1:-30}
win="$root/build-win32"
watch="$root/build/bench/win32/win32_startup"
for f in "$win/quarzel.exe" "$win/bench/win32/minimal.exe" "$watch"; do
    [ -e "$f" ] || { echo "measure: $f is not built (make windows; cmake --build --preset default)" >&2; exit 1; }
done

echo "sizes:"
for f in "$win/quarzel.exe" "$win"/quarzel-*-win32.zip "$win"/quarzel-*-setup.exe; do
    [ -e "$f" ] && printf "  %-28s %8d bytes\n" "$(basename "$f")" "$(stat -c %s "$f")"
done

work=$(mktemp -d /tmp/quarzel-win32-measure-XXXXXX)
xpid=""
cleanup() {
    WINEPREFIX="$win/wine" wineserver -k 2>/dev/null || true
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
. "$root/bench/xserver.sh"
start_xvfb "$work"
cp "$root"/resources/sounds/*.wav "$work"/
cd "$work"
"$watch" "$rounds" "$win/quarzel.exe" "$win/bench/win32/minimal.exe" "$root/scripts/wine-run" "$win/wine"
