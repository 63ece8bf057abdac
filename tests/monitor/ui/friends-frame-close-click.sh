#!/usr/bin/env bash
# The built Zelvori on an X server of its own, clicked by xdotool (XTEST):
# options, the page "Online", "Cine e online?", the friends' frame's "X", then
# "Notificare", "la fiecare" and its box, where 300 is typed, and " cand suma
# totala >" last, to know the keys were taken. The pointer moves
# to fixed places on the screen, as a user's hand does: a strip that follows
# the pointer puts other controls under those places. At the end the strip is
# where it was, the 300 is the step's and nothing else of the store changed.
#   friends-frame-close-click.sh ZELVORI ZELVORI-CLI
# Exits 77 (skipped) without Xvfb or xdotool.
set -uo pipefail

zelvori=$1
cli=$2
for p in Xvfb xdotool python3; do
  command -v "$p" >/dev/null || { echo "SKIP: $p is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb=""
server=""
app=""
cleanup() {
  for p in $app $server $xvfb; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/zelvori.log" ] && tail -20 "$work/zelvori.log" >&2
  exit 1
}

# Polls a command until it succeeds or the deadline (seconds) passes.
until_true() {
  local deadline=$(($(date +%s) + $1))
  shift
  until "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# A display of its own: Xvfb picks a free number and writes it down.
Xvfb -displayfd 3 -screen 0 1024x600x24 -dpi 96 -nolisten tcp 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb=$!
until_true 20 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -1 "$work/display")"
export QT_QPA_PLATFORM=xcb
unset DBUS_SESSION_BUS_ADDRESS

# The address Kestrany would probe is a server of the test's own.
python3 -c '
import http.server, sys
s = http.server.HTTPServer(("127.0.0.1", 0), http.server.SimpleHTTPRequestHandler)
print(s.server_address[1], flush=True)
s.serve_forever()' >"$work/port" 2>/dev/null &
server=$!
until_true 20 test -s "$work/port" || fail "the local web server did not start"
ping="http://127.0.0.1:$(head -1 "$work/port")/"

# A private home and an installation folder (its name says Zelvori) without
# Kestrany or Tempryn.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
export HOME="$work/home" ZELVORI_LINE=linesim
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$HOME" "$work/Zelvori" && mkdir -m 700 "$XDG_RUNTIME_DIR"
cp "$zelvori" "$work/Zelvori/Zelvori"
[ -d "$(dirname "$zelvori")/Tarife" ] && cp -r "$(dirname "$zelvori")/Tarife" "$work/Zelvori/"
set_key() { "$cli" settings set Startup "$1" "$2" >/dev/null || fail "cannot set $1"; }
get_key() { "$cli" settings get Startup "$1"; }
months=(Ianuarie Februarie Martie Aprilie Mai Iunie Iulie August Septembrie Octombrie Noiembrie
  Decembrie)
set_key runed 5
set_key "readed 2.73" true
set_key theday 1
set_key lastday "$(date +%-d)"
set_key curentmonth "${months[$(($(date +%-m) - 1))]}"
set_key curyear "$(date +%Y)"
set_key dolar 41000
set_key pingadress "$ping"
set_key pingtime 60
set_key notificare false
set_key lasumatotala 0
set_key checktime 3
set_key startexplorer false
# Kept on top, the window would be made anew at a main tick: clicks then
# would meet no window.
set_key stayontop false
# The strip at (400, 165): 15 twips a pixel at 96 dpi.
set_key bigleft 6000
set_key bigtop 2475
keys=(pingadress pingtime bigleft bigtop notificare tip lasuma lasumatotala checktime startexplorer)
declare -A before
for k in "${keys[@]}"; do before[$k]=$(get_key "$k" 2>/dev/null); done

"$work/Zelvori/Zelvori" >"$work/zelvori.log" 2>&1 &
app=$!
strip() { xdotool search --onlyvisible --name "^Zelvori$" 2>/dev/null | head -1; }
until_true 30 strip >/dev/null || fail "no strip on the screen: $(cat "$work/zelvori.log")"
# Looked up each time: the program may make its window anew as it comes up.
place() {
  xdotool getwindowgeometry "$(strip)" 2>/dev/null | awk '/Position/ { print $2 }' | cut -d' ' -f1
}
at_start() { [ "$(place)" = "400,165" ]; }
until_true 10 at_start || fail "the strip opened at $(place), not at 400,165"

# Screen places: the strip's own place plus the control's on the window.
click() { xdotool mousemove "$((400 + $1))" "$((165 + $2))" click 1; }
click 115 18  # the options button
# The panel opens below the strip, and the window grows to hold it.
height() { xdotool getwindowgeometry "$(strip)" 2>/dev/null | awk -F'x' '/Geometry/ { print $2 }'; }
panel_open() { [ "$(height)" -gt 49 ] 2>/dev/null; }
until_true 20 panel_open || fail "the options did not open: the window is $(height) high"
click 230 58  # the tab "Online"
click 291 110 # "Cine e online?"
click 324 77  # the friends' frame's "X"
click 26 102  # "Notificare"
click 102 119 # "la fiecare"
click 206 118 # its box
xdotool type --delay 40 300

# Then the other kind of warning: once the store says so, the keys typed
# before it have been taken too.
click 102 137 # " cand suma totala >"
limit_chosen() { [ "$(get_key tip)" = "lasumatotala" ]; }
until_true 20 limit_chosen || fail "the clicks did not reach their controls: tip=$(get_key tip)," \
  "pingadress=$(get_key pingadress), the strip at $(place)"
at_start || fail "the strip moved to $(place)"
for k in "${keys[@]}"; do
  now=$(get_key "$k" 2>/dev/null)
  case $k in
    notificare) [ "$now" = true ] || fail "notificare is \"$now\", not ticked" ;;
    tip) ;;
    # The 300 lei are kept in euro: the step is another than before.
    lasuma) [ -n "$now" ] && [ "$now" != "${before[$k]}" ] || fail "the step stayed \"$now\"" ;;
    *) [ "$now" = "${before[$k]}" ] || fail "$k is \"$now\", not \"${before[$k]}\"" ;;
  esac
done
echo "PASS"
