#!/usr/bin/env bash
# Builds the Debian package from a finished build folder and checks it in a
# throw-away folder, never on the machine itself: its fields, that it holds
# the programs, the tariffs, the sounds, the manual, the manual pages, the
# copyright and changelog, the menu entry and the icons, that lintian finds
# no error in it, and that the unpacked zelvori-cli runs for a user of its own.
# Usage: scripts/check-deb.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check-deb: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/out/zelvori_*.deb)
[ -f "${debs[0]}" ] || fail "no package in $work/out"
deb=${debs[0]}
echo "check-deb: $(basename "$deb") ($(du -h "$deb" | cut -f1))"

# The fields: the dependencies come from the libraries the programs link.
info=$(dpkg-deb -I "$deb")
field() { printf '%s\n' "$info" | sed -n "s/^ $1: //p"; }
[ "$(field Package)" = zelvori ] || fail "Package is '$(field Package)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
for lib in libc6 libqt6core6 libqt6widgets6 libqt6multimedia6 libsqlite3-0; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
lib="$root/usr/lib/zelvori"
for f in Zelvori Kestrany Tempryn linesim zelvori-cli zelvori-billing-demo; do
  [ -x "$lib/$f" ] || fail "program $f missing"
done
for f in 'Tarife/$Romtelecom_normal.txt' 'Tarife/$Romtelecom_ASI.txt' 'Tarife/$EasyNet.txt' \
  'Tarife/$artelline.txt' 'Cum sa creati  un fisier tarif.txt' connect.wav disconnect.wav \
  alerta.mp3 click.wav zelvori-per-user; do
  [ -f "$lib/$f" ] || fail "file $f missing"
done
[ ! -e "$lib/Facturi" ] || fail "the package carries an invoice folder"

# The manual "?" opens, beside the programs, and a page for each program.
[ -f "$lib/citeste.pdf" ] || fail "the manual citeste.pdf is missing"
manual_text=$(pdftotext "$lib/citeste.pdf" - 2>/dev/null) || fail "pdftotext cannot read citeste.pdf"
[[ "$manual_text" == *"Manual de utilizare"* ]] || fail "citeste.pdf is not the manual"
man1="$root/usr/share/man/man1"
for page in zelvori Kestrany Tempryn linesim zelvori-cli zelvori-billing-demo; do
  [ -f "$man1/$page.1.gz" ] || fail "no manual page $page.1.gz"
  # man reads the installed page as a user would, so a broken page shows here.
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$man1/$page.1.gz" 2>&1) || fail "man cannot read $page.1.gz"
  grep -q "^NUME" <<<"$out" || fail "$page.1.gz has no NUME section"
done
doc="$root/usr/share/doc/zelvori"
[ -f "$doc/copyright" ] || fail "no copyright file"
grep -qx 'License: GPL-3+' "$doc/copyright" || fail "the copyright file names no GPL-3+"
[ -f "$doc/changelog.gz" ] || fail "no changelog.gz"
top=$(zcat "$doc/changelog.gz" | head -1)
[[ "$top" == "zelvori ($(field Version))"* ]] ||
  fail "the changelog's last entry is '$top', not version $(field Version)"
[[ "$(field Maintainer)" != *localhost* ]] || fail "Maintainer is '$(field Maintainer)'"

# Lintian's errors fail the check; its warnings are shown.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps.sh)"
lintian_rc=0
lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || lintian_rc=$?
if [ -s "$work/lintian.txt" ]; then sed 's/^/check-deb: lintian: /' "$work/lintian.txt"; fi
if grep -q '^E: ' "$work/lintian.txt"; then fail "lintian found errors"; fi
[ "$lintian_rc" -eq 0 ] || fail "lintian failed ($lintian_rc)"
for cmd in zelvori zelvori-cli; do
  [ -L "$root/usr/bin/$cmd" ] || fail "/usr/bin/$cmd missing"
done
[ "$(readlink -f "$root/usr/bin/zelvori")" = "$(readlink -f "$lib/Zelvori")" ] ||
  fail "/usr/bin/zelvori points at $(readlink "$root/usr/bin/zelvori")"

desktop="$root/usr/share/applications/zelvori.desktop"
[ -f "$desktop" ] || fail "no menu entry"
desktop-file-validate "$desktop" || fail "the menu entry is not valid"
for line in 'Exec=/usr/lib/zelvori/Zelvori' 'TryExec=/usr/lib/zelvori/Zelvori' 'Icon=zelvori' \
  'StartupWMClass=Zelvori' 'Name=Zelvori'; do
  grep -qxF "$line" "$desktop" || fail "the menu entry lacks $line"
done
grep -q '^Comment=.' "$desktop" || fail "the menu entry has no comment"

icons="$root/usr/share/icons/hicolor"
[ -f "$icons/scalable/apps/zelvori.svg" ] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
  png="$icons/${size}x${size}/apps/zelvori.png"
  [ -f "$png" ] || fail "no ${size}px icon"
  # Width and height, big-endian, right after the IHDR tag.
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "the ${size}px icon is $dims"
done

# The unpacked zelvori-cli runs for a user of its own: the delivered tariffs
# are read from the installed folder, the settings go to his store.
user="$work/user"
mkdir -p "$user/run" && chmod 700 "$user/run"
cli() {
  env -u LD_LIBRARY_PATH HOME="$user" XDG_CONFIG_HOME="$user/config" XDG_DATA_HOME="$user/data" \
    XDG_RUNTIME_DIR="$user/run" "$root/usr/bin/zelvori-cli" "$@"
}
if ldd "$lib/zelvori-cli" | grep -q 'not found'; then fail "zelvori-cli lacks a library"; fi
cli --help >/dev/null || fail "zelvori-cli --help failed"
cli tariff show '$Romtelecom_normal.txt' | grep -q . || fail "zelvori-cli cannot read a delivered tariff"
cli settings set Startup dolar 41000 >/dev/null || fail "zelvori-cli cannot write the settings"
[ "$(cli settings get Startup dolar)" = 41000 ] || fail "the setting did not come back"
cli invoice months >/dev/null || fail "zelvori-cli invoice months failed"
[ -f "$user/config/Halvenic/registry.db" ] || fail "the settings are not in the user's folder"
echo "check-deb: the package holds what it should and its zelvori-cli runs"
