#!/usr/bin/env bash
# Unpacks the Debian package into a scratch root and checks that what the desktop entry and the
# AppStream metadata name is there: the command, the icon in every hicolor size, the entry itself,
# the manual pages and the sample.
#   check-package.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"

fail() {
    echo "check-package: $*" >&2
    exit 1
}
has() {
    [ -f "$root$1" ] || fail "$1 is missing"
}

metainfo=$(find "$root/usr/share/metainfo" -name '*.metainfo.xml' | head -1)
[ -n "$metainfo" ] || fail "no metainfo file in /usr/share/metainfo"
# What the metadata names: the desktop entry it launches, the stock icon and the binaries.
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
icon=$(sed -n 's:.*<icon type="stock">\(.*\)</icon>.*:\1:p' "$metainfo")
desktop=/usr/share/applications/$launchable
has "$desktop"
sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$metainfo" | while read -r binary; do
    [ -x "$root/usr/bin/$binary" ] || fail "/usr/bin/$binary is missing"
done

# What the desktop entry names: the command on its Exec line and its icon.
exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$root$desktop")
entry_icon=$(sed -n 's/^Icon=//p' "$root$desktop")
[ -x "$root/usr/bin/$exec" ] || fail "Exec=$exec is not in /usr/bin"
[ "$entry_icon" = "$icon" ] || fail "the entry's icon $entry_icon is not the metadata's $icon"
for size in 16 22 24 32 48 64 128 256; do
    png=/usr/share/icons/hicolor/${size}x$size/apps/$icon.png
    has "$png"
    identify -format '%wx%h' "$root$png" | grep -qx "${size}x$size" || fail "$png is not $size x $size"
done
has "/usr/share/icons/hicolor/scalable/apps/$icon.svg"

for page in morva morva-check morva-sheet; do
    has "/usr/share/man/man1/$page.1.gz"
done
has /usr/share/morva/grammar.csv
cmp -s "$root/usr/share/morva/grammar.csv" "$(dirname "$0")/../samples/grammar.csv" || fail "the sample differs"
echo "check-package: $(basename "$deb") puts every file where its entry and metadata say"
