#!/bin/sh
# Builds the Debian package from the build folder with cpack, into a scratch
# folder, and checks it as a distribution would: Debian's copyright file and
# changelog in the documentation folder, the manual page in English and German,
# compressed, a changelog whose newest release is the package's version and the
# AppStream data's newest release, lintian with no error and no warning, and
# a game built with Debian's hardening flags and stripped as Debian strips.
# Prints the package's size and its installed size.
#   check_package.sh BUILD_DIR WORK_DIR
# Exits 77 (skipped) when lintian is not installed.
set -u
build=$1
work=$2
fail() { echo "check_package: $*" >&2; exit 1; }

if ! command -v lintian >/dev/null; then
    echo "check_package: lintian is not installed (scripts/install-deps package); skipped"
    exit 77
fi

rm -rf "$work"
mkdir -p "$work"
(cd "$build" && cpack --config CPackConfig.cmake -B "$work") >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
set -- "$work"/quarzel_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected one quarzel_*.deb in $work, found: $*"
deb=$1

dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb cannot unpack $deb"
root="$work/root"
doc="$root/usr/share/doc/quarzel"
[ -f "$doc/copyright" ] || fail "no /usr/share/doc/quarzel/copyright"
grep -q '^License: MIT$' "$doc/copyright" || fail "the copyright file names no MIT licence"
for gz in usr/share/doc/quarzel/changelog.gz usr/share/man/man6/quarzel.6.gz \
    usr/share/man/de/man6/quarzel.6.gz; do
    [ -f "$root/$gz" ] || fail "not in the package: /$gz"
    gzip -t "$root/$gz" 2>/dev/null || fail "/$gz is not gzip-compressed"
done
# Each language's page carries its own title line (a copy of the English page
# in the German folder would pass every other check).
gzip -dc "$root/usr/share/man/man6/quarzel.6.gz" | grep -q '^\.SH NAME$' ||
    fail "the English manual page has no NAME section"
gzip -dc "$root/usr/share/man/de/man6/quarzel.6.gz" | grep -q '^\.SH BEZEICHNUNG$' ||
    fail "the German manual page is not in German"

# The newest changelog entry, the package and the AppStream data agree on the
# release, so a version raised in one place only is caught here.
version=$(dpkg-deb -f "$deb" Version)
gzip -dc "$doc/changelog.gz" >"$work/changelog"
newest=$(dpkg-parsechangelog -l "$work/changelog" -S Version) || fail "the changelog does not parse"
[ "$newest" = "$version" ] || fail "the changelog's newest release is $newest, the package's version $version"
released=$(date -u -d "$(dpkg-parsechangelog -l "$work/changelog" -S Date)" +%Y-%m-%d)
release=$(grep -o '<release version="[^"]*" date="[^"]*"' \
    "$root/usr/share/metainfo/org.quarzel.Quarzel.metainfo.xml" | head -n 1)
[ "$release" = "<release version=\"$version\" date=\"$released\"" ] ||
    fail "the AppStream data's newest release ($release) is not $version of $released"

# lintian as a packager runs it; informational tags are shown and allowed.
lintian --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1
rc=$?
cat "$work/lintian.log"
[ $rc -eq 0 ] || fail "lintian reports errors or warnings (exit $rc)"
if grep -q '^[EW]: ' "$work/lintian.log"; then fail "lintian reports errors or warnings"; fi
# The game is built as Debian builds its packages, hardened and without the
# sections a player has no use for; lintian shows their lack only as
# information.
unhardened=$(grep -E ': (hardening-no-[a-z-]+|binary-has-unneeded-section)( |$)' "$work/lintian.log")
[ -z "$unhardened" ] || fail "the game is not built and stripped as Debian's packages are: $unhardened"

echo "check_package: $(basename "$deb"): $(stat -c %s "$deb") bytes;" \
    "installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"
echo "check_package: copyright, changelog, manual pages and lintian are right"
