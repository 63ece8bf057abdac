#!/usr/bin/env bash
# Screenshots of the billing windows under Xvfb: a month listing, an interval
# listing, the statistics menu with its arrow strip, the monthly statistics
# table, the tariff comparison, and the printed invoice (the PDF written when there is no printer)
# as a PNG. Usage: scripts/billing-screenshots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail

build="${1:-build}"
out="${2:-$build/screenshots}"
demo="$build/Zelvori/zelvori-billing-demo"
[ -x "$demo" ] || { echo "build the demo first: cmake --build $build --target zelvori-billing-demo" >&2; exit 1; }
for tool in xvfb-run import pdftoppm; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh)" >&2; exit 1; }
done

mkdir -p "$out"
out="$(cd "$out" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
home="$work/Zelvori"
mkdir -p "$home"
# A settings store of its own, never the user's.
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

common=(--home "$home" --year 2005 --day 10 --month Mai --quiet)
QT_QPA_PLATFORM=offscreen "$demo" "${common[@]}" --make-sample --show month --quit-after 1 >/dev/null

shot() {  # name, demo arguments...
  local name="$1"; shift
  xvfb-run -a -s "-screen 0 1100x560x24" bash -c '
    "$@" & pid=$!
    sleep 2
    import -window root "'"$out/$name.png"'"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  ' shot "$demo" "${common[@]}" "$@"
  echo "$out/$name.png"
}

shot month-listing --show month
shot interval-listing --show interval --interval 05.03-20.04
shot menu-arrows --show menu
shot statistics --show stats
# "Compara tarifele": the month on every delivered tariff, the cheapest highlighted.
shot compare-tariffs --show compare --accounts "Dialnet,Rdsnet"
# The interval panel open over the list, its account box holding a long name.
shot interval-panel --show panel
# The per-account list of forty accounts: kept on the screen, with a scroll bar.
many="$(printf 'Cont %02d,' $(seq 1 40))"
shot accounts-long --show accounts --accounts "${many%,}"
# Qt's own dialogs in the program's Romanian: the CSV button's save dialog and
# a question with its buttons.
shot csv-dialog --show csv
shot message --show message

# No printer in Xvfb's world: the page goes to a PDF beside the invoice.
pdf="$(xvfb-run -a "$demo" "${common[@]}" --show month --print --quit-after 1 | tail -n 1)"
[ -f "$pdf" ] || { echo "no PDF was written" >&2; exit 1; }
cp "$pdf" "$out/printout.pdf"
pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$out/printout.pdf" "$out/printout"
echo "$out/printout.png"
