#!/usr/bin/env bash
# Screenshots of the real Zelvori window under a virtual X server.
#   scripts/screenshots.sh [output folder]      (default: build/screenshots)
# Each scene runs with its own settings store, so the user's are never touched.
# Scenes: the advice and the billing-day and euro-rate question of a first run
# (and a day it refuses), the idle strip, the statistics pop-up, the strip in
# lei, the manual opened from "?" in a private PDF application, and on the
# simulated line: the account panel (also after a dropped session), dialing, a connected
# session with its cost and its statistics, the dial texts beside a long cost,
# a long account name in the panel, the mini window that takes the strip's
# place once a connection is confirmed, the options pages (the rate box with
# a decimal comma too) and the friends' frame.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${ZELVORI_IN_XVFB:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: scripts/install-deps.sh" >&2; exit 1; }
  export ZELVORI_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x600x24 -dpi 96" "$0" "$@"
fi

# The scenes are the simulated line's, whatever the machine's system bus holds.
export ZELVORI_LINE=linesim
out=$(realpath -m "${1:-build/screenshots}")
mkdir -p "$out"
home=build/Zelvori
[ -x "$home/Zelvori" ] || { echo "Build first: $home/Zelvori is missing" >&2; exit 1; }

work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "${spid:-}" ] && kill "$spid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A settings store that has had its first run: totals for the day and month.
seed() {
  local cli="$home/zelvori-cli"
  "$cli" settings set Startup runed 5 >/dev/null
  "$cli" settings set Startup "readed 2.73" true >/dev/null
  "$cli" settings set Startup theday 1 >/dev/null
  "$cli" settings set Startup lastday "$(date +%-d)" >/dev/null
  "$cli" settings set Startup totaltoday 0.2085 >/dev/null
  "$cli" settings set Startup totaltimetoday 0:25:00 >/dev/null
  "$cli" settings set Startup totalsumdol 3.4 >/dev/null
  "$cli" settings set Startup totalsum 0 >/dev/null
  "$cli" settings set Startup dolar 41000 >/dev/null
  "$cli" settings set Startup curentmonth "$(LC_ALL=C date +%m | sed 's/^0//' | awk '{split("Ianuarie Februarie Martie Aprilie Mai Iunie Iulie August Septembrie Octombrie Noiembrie Decembrie",m," "); print m[$1]}')" >/dev/null
  "$cli" settings set Startup curyear "$(date +%Y)" >/dev/null
  "$cli" settings set Startup bigleft 300 >/dev/null
  "$cli" settings set Startup bigtop 300 >/dev/null
  "$cli" settings set Startup displaytipe 0 >/dev/null
  "$cli" settings set Startup totalrcv 3221225472 >/dev/null
  "$cli" settings set Startup totalsnd 1536 >/dev/null
  for k in "$@"; do "$cli" settings set Startup "${k%%=*}" "${k#*=}" >/dev/null; done
}

# Starts Zelvori in a fresh store and waits for its window.
launch() {
  local scene=$1
  export XDG_CONFIG_HOME="$work/$scene/config" XDG_RUNTIME_DIR="$work/$scene/run"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

wait_window() {
  local name=$1
  for _ in $(seq 1 50); do
    if xdotool search --name "$name" >/dev/null 2>&1; then sleep 0.4; return 0; fi
    sleep 0.1
  done
  echo "no window named $name appeared" >&2
  return 1
}

shot() {
  import -window root "$out/$1.png"
  echo "$out/$1.png"
}

stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

# A first run: the advice on the connection's PPP options, then the
# billing-day and euro-rate question.
launch firstrun
"$home/Zelvori" & pid=$!
wait_window "A T E N T I E"
shot firstrun-advice
win=$(xdotool search --name "A T E N T I E" | head -1)
xdotool mousemove --window "$win" 291 510 click 1
sleep 1
wait_window "A T E N T I E"
shot firstrun-billing-day
# A day the box refuses: it says beside the box what it put instead, and why.
win=$(xdotool search --onlyvisible --name "A T E N T I E" | head -1)
xdotool mousemove --window "$win" 165 386 click 1
xdotool type --delay 120 45
sleep 0.4
shot firstrun-billing-day-refused
# The day's euro rate over the one the installation starts with.
xdotool mousemove --window "$win" 135 422 click --repeat 3 1
xdotool type --delay 80 "4,95"
sleep 0.4
shot firstrun-rate
stop

# The idle strip with the day's and month's totals.
launch idle
seed
"$home/Zelvori" & pid=$!
wait_window "^Zelvori$"
shot idle
# The statistics pop-up: a click on Image17 (left 262, top 1 of the strip at 20,20).
win=$(xdotool search --onlyvisible --name "^Zelvori$" | head -1)
xdotool mousemove --window "$win" 268 6 click 1
sleep 0.5
shot statistics
stop

# The same in lei.
launch lei
seed state=lei displaytipe=0
"$home/Zelvori" & pid=$!
wait_window "^Zelvori$"
shot idle-lei
stop

# The manual opened from "?" (`Image7`, left 280 of the strip). No reader is
# installed: the scene's own data folder holds a private application for
# application/pdf, the default one of the scene's mimeapps.list, that renders
# the first page of citeste.pdf with pdftoppm and shows it with `display`.
launch manual
seed
export XDG_DATA_HOME="$work/manual/data"
reader="$work/manual/reader"
mkdir -p "$XDG_DATA_HOME/applications" "$reader"
cat >"$reader/show-pdf" <<EOS
#!/bin/sh
echo \$\$ >"$reader/pid"
pdftoppm -f 1 -l 1 -singlefile -scale-to 560 -png "\$1" "$reader/page" || exit 1
exec display -title "citeste.pdf" -geometry +340+20 "$reader/page.png"
EOS
chmod +x "$reader/show-pdf"
printf '[Desktop Entry]\nType=Application\nName=Pagina PDF\nExec=%s %%f\nMimeType=application/pdf;\n' \
  "$reader/show-pdf" >"$XDG_DATA_HOME/applications/zelvori-shots-pdf.desktop"
printf '[Default Applications]\napplication/pdf=zelvori-shots-pdf.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"
[ -e "$home/citeste.pdf" ] || { echo "Build first: $home/citeste.pdf is missing" >&2; exit 1; }
"$home/Zelvori" & pid=$!
wait_window "^Zelvori$"
win=$(xdotool search --onlyvisible --name "^Zelvori$" | head -1)
xdotool mousemove --window "$win" 287 7 click 1
wait_window "^citeste.pdf$"
sleep 0.6
shot manual
[ -s "$reader/pid" ] && kill "$(cat "$reader/pid")" 2>/dev/null || true
stop
unset XDG_DATA_HOME

# The scheduler panel: `auto`'s left button opens the scheduled disconnect,
# its right button the scheduled connect (left 68, top 3 of the strip).
launch scheduler
seed laora=23:30 timpstop=01:30:00 stopsum=5000 inactivitytime=5 za_tstart=06:45
"$home/Zelvori" & pid=$!
wait_window "^Zelvori$"
win=$(xdotool search --name "^Zelvori$" | head -1)
xdotool mousemove --window "$win" 83 18 click 1
sleep 0.6
shot scheduler-disconnect
# The duration armed: its option (left 4, top 64 of the panel at 49), then `Image3`.
xdotool mousemove --window "$win" 12 121 click 1
sleep 0.3
xdotool mousemove --window "$win" 274 143 click 1
sleep 0.6
shot scheduler-armed
xdotool mousemove --window "$win" 83 18 click 3
sleep 0.6
shot scheduler-connect
stop

# The simulated line: a demo account bound to the normal tariff. Slow dial
# steps leave time to see the dial status.
line_scene() {
  launch "$1"
  seed "${@:2}"
  export ZELVORI_LINESIM="$PWD/$home/linesim" ZELVORI_LINESIM_STEP_MS=${STEP_MS:-700}
  "$home/linesim" add Demo --number 0888 --user demo --password-file - <<<'demo' >/dev/null
  "$home/zelvori-cli" settings set conturi Demo '$Romtelecom_normal.txt' >/dev/null
  "$home/zelvori-cli" settings set Startup last 0 >/dev/null
}
stop_line() {
  local daemon
  daemon=$("$home/linesim" status 2>/dev/null | sed -n 's/^daemon pid \([0-9]*\),.*/\1/p')
  [ -n "$daemon" ] && kill "$daemon" 2>/dev/null || true
}

# The account panel: the connect button with "direct" off.
line_scene accounts direct=false displaytipe=1
"$home/Zelvori" & pid=$!
wait_window "^Zelvori$"
win=$(xdotool search --onlyvisible --name "^Zelvori$" | head -1)
xdotool mousemove --window "$win" 18 18 click 1
sleep 1.2
shot accounts
# Choose the account in the list (combo, 123,68), then "Altul.." (20,174) for the file chooser.
xdotool mousemove --window "$win" 123 68 click 1
sleep 0.5
xdotool key Return
sleep 0.8
shot accounts-selected
xdotool mousemove --window "$win" 20 174 click 1
sleep 0.8
shot accounts-chooser
stop
stop_line

# Dialing, then connected: the connect button with "direct" on dials the last account.
line_scene session direct=true displaytipe=1
"$home/Zelvori" & pid=$!
wait_window "^Zelvori$"
win=$(xdotool search --onlyvisible --name "^Zelvori$" | head -1)
xdotool mousemove --window "$win" 18 18 click 1
sleep 1.6
shot dialing
for _ in $(seq 1 60); do
  "$home/linesim" status 2>/dev/null | grep -q 'connected' && break
  sleep 0.25
done
sleep 5.5
shot connected
xdotool mousemove --window "$win" 268 6 click 1
sleep 2
shot session-statistics
stop
stop_line

# The dial texts beside a long cost in lei (today's 5074 lei): the port's
# status is not cut by the clock, and "Se conecteaza" ends clear of the cost.
STEP_MS=4000 line_scene dial-texts direct=true displaytipe=0 state=lei totaltoday=0.104
"$home/Zelvori" & pid=$!
wait_window "^Zelvori$"
win=$(xdotool search --onlyvisible --name "^Zelvori$" | head -1)
xdotool mousemove --window "$win" 18 18 click 1
sleep 1.2
shot dialing-port
sleep 8
shot dialing-connecting
stop
stop_line

# A long account name in the account panel, with the month's figures of an
# invoice file: the name gives way so that the amount and time stay in view.
line_scene long-name direct=false displaytipe=1
long="Conexiune de noapte prin Romtelecom, contul familiei Popescu"
"$home/linesim" add "$long" --number 0888 --user demo --password-file - <<<'demo' >/dev/null
month_file="$home/Facturi/$("$home/zelvori-cli" settings get Startup curentmonth) $(date +%Y)"
made_month=""
if [ ! -e "$month_file" ]; then mkdir -p "$home/Facturi"; : >"$month_file"; made_month=1; fi
"$home/Zelvori" & pid=$!
wait_window "^Zelvori$"
win=$(xdotool search --onlyvisible --name "^Zelvori$" | head -1)
xdotool mousemove --window "$win" 18 18 click 1
sleep 1.2
xdotool mousemove --window "$win" 123 68 click 1
sleep 0.5
xdotool key Down Return
sleep 0.8
shot accounts-long-name
stop
stop_line
[ -n "$made_month" ] && rm -f "$month_file"

# The account panel after a session: a dial of Demo runs a few seconds and the
# line drops; the panel opened then shows no account's figures while none is
# chosen. Kestrany probes a server of the scene's own on 127.0.0.1.
mkdir -p "$work/probe"
echo ok >"$work/probe/ok.txt"
/usr/bin/python3 tests/platform/fetch_server.py "$work/probe" >"$work/probe.port" & spid=$!
for _ in $(seq 1 50); do [ -s "$work/probe.port" ] && break; sleep 0.1; done
STEP_MS=300 line_scene after-session direct=false displaytipe=1 \
  "pingadress=http://127.0.0.1:$(head -1 "$work/probe.port")/files/ok.txt"
"$home/Zelvori" & pid=$!
wait_window "^Zelvori$"
win=$(xdotool search --onlyvisible --name "^Zelvori$" | head -1)
"$home/linesim" dial Demo >/dev/null
for _ in $(seq 1 60); do
  "$home/linesim" status 2>/dev/null | grep -q 'connected' && break
  sleep 0.25
done
sleep 6
"$home/linesim" drop >/dev/null
sleep 2
xdotool mousemove --window "$win" 18 18 click 1
sleep 1.2
shot accounts-after-session
stop
stop_line
kill "$spid" 2>/dev/null || true
wait "$spid" 2>/dev/null || true
spid=""

# The mini window: with "showonconect" and "startminimize" the confirmed
# connection hides the strip and shows the mini window in its place.
line_scene mini direct=true displaytipe=1 displaytipemic=1 showonconect=true \
  startminimize=true smallleft=4500 smalltop=3000
"$home/Zelvori" & pid=$!
wait_window "^Zelvori$"
win=$(xdotool search --onlyvisible --name "^Zelvori$" | head -1)
xdotool mousemove --window "$win" 18 18 click 1
for _ in $(seq 1 60); do
  "$home/linesim" status 2>/dev/null | grep -q 'connected' && break
  sleep 0.25
done
# The session starts 3 s after the line, the check confirms it about 4 s later.
sleep 9
shot mini-window
stop
stop_line

# The options panel, page by page (the money warnings on, and the sound
# chooser of the warning), and the program list opened from StartUP.
launch options
seed transparent=true "niv transparenta=90" showonconect=true theday=26 notificare=true \
  tip=lasuma lasuma=0.1 lasumatotala=4.1
prog_dir="$work/options/programs"
mkdir -p "$prog_dir"
printf '#!/bin/sh\n' >"$prog_dir/mail-client" && chmod +x "$prog_dir/mail-client"
printf '[Desktop Entry]\nType=Application\nName=News\nExec=true\n' >"$prog_dir/news.desktop"
"$home/zelvori-cli" programs add "$prog_dir/mail-client" "$prog_dir/news.desktop" >/dev/null
"$home/zelvori-cli" programs toggle 2 >/dev/null
"$home/Zelvori" & pid=$!
wait_window "^Zelvori$"
win=$(xdotool search --onlyvisible --name "^Zelvori$" | head -1)
# The options button (left 100 of the strip), then each tab along the panel's top.
xdotool mousemove --window "$win" 115 18 click 1
sleep 0.6
tab=0
for page in general startup conectare online interfata; do
  xdotool mousemove --window "$win" $((35 + tab * 65)) 58 click 1
  sleep 0.5
  shot "options-$page"
  if [ "$page" = online ]; then
    # The sound chooser of the money warning, from `Image4` in the frame `notification`.
    xdotool mousemove --window "$win" 238 101 click 1
    sleep 1.2
    shot options-sound-chooser
    xdotool key Escape
    sleep 0.4
  fi
  tab=$((tab + 1))
done
# A rate the box refuses: it turns red and the last good rate stays.
xdotool mousemove --window "$win" 35 58 click 1
sleep 0.3
xdotool mousemove --window "$win" 70 80 click --repeat 3 1
xdotool type --delay 80 "abc"
sleep 0.4
shot options-rate-refused
# A rate with the decimal comma: nothing is kept while it is typed, and Enter
# keeps it with a point.
xdotool mousemove --window "$win" 70 80 click --repeat 3 1
xdotool type --delay 80 "4,95"
sleep 0.4
shot options-rate-typed
xdotool key Return
sleep 0.4
shot options-rate-kept
# The program list, from the list button of StartUP.
xdotool mousemove --window "$win" 100 58 click 1
sleep 0.3
xdotool mousemove --window "$win" 20 148 click 1
sleep 0.6
shot program-list
stop
# The friends' frame on "Online", brought up by `Image26`: three friends, all
# grey without a session, and the line saying the check is off while the
# presence service has no address; then `Text7` opened by `Image27`. A
# friends file of the installation folder is put aside for the scene.
launch friends
seed
friends_file="$home/prieteni"
[ -e "$friends_file" ] && mv "$friends_file" "$work/prieteni.kept"
printf 'ana_maria\r\nbogdan78\r\n"cristi, de la birou"\r\n' >"$friends_file"
"$home/Zelvori" & pid=$!
wait_window "^Zelvori$"
win=$(xdotool search --onlyvisible --name "^Zelvori$" | head -1)
xdotool mousemove --window "$win" 115 18 click 1
sleep 0.6
xdotool mousemove --window "$win" 230 58 click 1
sleep 0.4
xdotool mousemove --window "$win" 291 110 click 1
sleep 0.6
shot friends
xdotool mousemove --window "$win" 162 110 click 1
sleep 0.3
xdotool type --delay 80 "dan"
sleep 0.4
shot friends-adding
stop
rm -f "$friends_file"
[ -e "$work/prieteni.kept" ] && mv "$work/prieteni.kept" "$friends_file"

# The money warnings' pop-up `mesaj`: a step of 0 warns at the first pulse,
# a month limit of 0 is passed at once (after the confirmation).
for kind in lasuma lasumatotala; do
  line_scene "warning-$kind" direct=true displaytipe=1 notificare=true vizuala=true audio=false \
    tip=$kind lasuma=0 lasumatotala=0.1
  "$home/Zelvori" & pid=$!
  wait_window "^Zelvori$"
  win=$(xdotool search --name "^Zelvori$" | head -1)
  xdotool mousemove --window "$win" 18 18 click 1
  for _ in $(seq 1 60); do
    "$home/linesim" status 2>/dev/null | grep -q 'connected' && break
    sleep 0.25
  done
  sleep 9
  shot "warning-$kind"
  stop
  stop_line
done

# The window `msg`: the update check at a session start (every tenth run with
# "autoupdate") finds a description with all three notices on a site of our
# own on 127.0.0.1. Only the description is served: the tariff files answer
# 404, so the installed ones stay as they are.
site="$work/site"
mkdir -p "$site"
printf '99\nhttps://zelvori.example/\n4.9750\nyes2.80 https://zelvori.example/zelvori-2.80.deb\nyes Quorvane Mail, posta pe linia telefonica\nyes\nTarifele Romtelecom s-au schimbat de la 1 decembrie.\nNoile fisiere tarif au fost instalate.\n' >"$site/update.txt"
/usr/bin/python3 tests/platform/fetch_server.py "$site" >"$work/site.port" & spid=$!
for _ in $(seq 1 50); do [ -s "$work/site.port" ] && break; sleep 0.1; done
line_scene update-msg direct=true showonconect=false autoupdate=true runed=9 \
  "webpageu=http://127.0.0.1:$(head -1 "$work/site.port")/files"
"$home/Zelvori" & pid=$!
wait_window "^Zelvori$"
"$home/linesim" dial Demo >/dev/null
for _ in $(seq 1 60); do
  "$home/linesim" status 2>/dev/null | grep -q 'connected' && break
  sleep 0.25
done
sleep 9
shot update-msg
stop
stop_line
kill "$spid" 2>/dev/null || true
