#!/usr/bin/env bash
# Zelvori's footprint, each figure beside its goal.
#   scripts/bench-zelvori.sh [runs]        (default 10 start-ups)
# Runs under a virtual X server (xvfb-run) unless a display is already there,
# each run with its own settings store and line daemon. Measures:
#   - the first paint of the strip after process start (median of the runs);
#   - idle, with no session: the event loop's wake-ups (from a trace of the
#     main thread, when strace is there) and the context switches of all threads;
#   - a session on linesim priced by one-second pulses, with the strip shown,
#     then with the strip hidden behind the mini window: event-loop wake-ups,
#     context switches of all threads (the requests to the line daemon and
#     the X server included), the line daemon's requests, processor use, and
#     how late each pulse was charged after its boundary (the last three
#     over 40 s left untraced);
#   - the floor: a bare Qt window redrawing three labels once a second
#     (build/bench/qt_redraw_floor), what the toolkit and the X server cost
#     here whatever the program does.
# Run it on a quiet machine: the goals are for one.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${ZELVORI_IN_XVFB:-}" ]; then
  export ZELVORI_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x600x24 -dpi 96" "$0" "$@"
fi

runs=${1:-10}
prog=build/Zelvori/Zelvori
cli=build/Zelvori/zelvori-cli
linesim=build/Zelvori/linesim
[ -x "$prog" ] || { echo "Build first: $prog is missing" >&2; exit 1; }
have_strace=0
command -v strace >/dev/null && have_strace=1

# The running billing month, so that no month-change warning waits at start.
month=$(LC_ALL=C date +%m | sed 's/^0//' | awk '{split("Ianuarie Februarie Martie Aprilie Mai Iunie Iulie August Septembrie Octombrie Noiembrie Decembrie",m," "); print m[$1]}')
work=$(mktemp -d)
daemons=()
cleanup() {
  for d in "${daemons[@]}"; do kill "$d" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Past the first run, as on every start but the first.
settle_settings() {
  "$cli" settings set Startup runed 3 >/dev/null
  "$cli" settings set Startup "readed 2.73" true >/dev/null
  "$cli" settings set Startup theday 1 >/dev/null
  "$cli" settings set Startup curentmonth "$month" >/dev/null
  "$cli" settings set Startup curyear "$(date +%Y)" >/dev/null
}

# Context switches of every thread of the process, so far.
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {s+=$2} END {print s+0}'; }
# Processor time of every thread so far, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s+=$1} END {printf "%.0f", s}'; }
# The event loop's wake-ups in a trace of the main thread: its polls on more
# than one descriptor that waited (a poll with a zero timeout returns at once
# and is no wake-up).
loop_wakes() {
  grep -E '^p?poll\(\[\{fd=[0-9]+, events=[A-Z|]+\}, \{' "$1" | grep -cvE ', 0(, NULL)?\) += ' || true
}
per_s() { awk -v n="$1" -v s="$2" 'BEGIN {printf "%.1f", n / s}'; }

# The main thread's event loop and its requests to the line daemon, traced
# for $2 seconds into $3.
trace_main() {
  timeout "$2" strace -p "$1" -e trace=poll,ppoll,sendto -o "$3" 2>/dev/null || true
}

# --- Start-up and idle ------------------------------------------------------
times=()
cpus=()
for i in $(seq 1 "$runs"); do
  export XDG_CONFIG_HOME="$work/$i/config" XDG_RUNTIME_DIR="$work/$i/run"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
  settle_settings
  out="$work/$i/out"
  ZELVORI_LINE=linesim ZELVORI_LINESIM="$PWD/$linesim" "$prog" --measure-startup >"$out" 2>/dev/null & pid=$!
  for _ in $(seq 1 100); do grep -q '^startup:' "$out" && break; sleep 0.05; done
  times+=("$(sed -n 's/^startup: window shown \([0-9]*\) ms after process start.*/\1/p' "$out")")
  cpus+=("$(sed -n 's/.*, \([0-9]*\) ms of processor time.*/\1/p' "$out")")
  if [ "$i" -eq 1 ]; then
    sleep 3
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
    c1=$(switches "$pid"); sleep 10; c2=$(switches "$pid")
    idle_loop=""
    if [ "$have_strace" -eq 1 ]; then
      trace_main "$pid" 10 "$work/idle-trace"
      idle_loop=$(loop_wakes "$work/idle-trace")
    fi
  fi
  kill "$pid"; wait "$pid" 2>/dev/null || true
  d=$(XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" "$linesim" status 2>/dev/null | sed -n 's/^daemon pid \([0-9]*\),.*/\1/p' || true)
  [ -n "$d" ] && kill "$d" 2>/dev/null || true
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(printf '%s\n' $sorted | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
echo "first paint of the strip, $runs runs (ms after process start): $(echo $sorted | tr '\n' ' ')"
echo "first paint: $median ms median (goal <= 150 ms on a quiet machine)"
echo "processor time until the first paint (ms): $(printf '%s\n' "${cpus[@]}" | sort -n | tr '\n' ' ')"
echo "load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "idle resident memory: $rss kB"
[ -n "$idle_loop" ] && echo "idle wake-ups: $(per_s "$idle_loop" 10)/s of the event loop (goal <= 1/s)"
echo "idle context switches: $(per_s $((c2 - c1)) 10)/s, all threads"

# --- Sessions ---------------------------------------------------------------
[ -x "$linesim" ] || { echo "no linesim: session figures skipped"; exit 0; }

# A session on the simulated line, priced by a tariff of one-second pulses so
# that every second has a boundary to charge on time. $1 names it; with
# $2 = hidden the confirmation puts the mini window in the strip's place.
session() {
  local name=$1 form=$2
  local s="$work/session-$name"
  mkdir -p "$s/Zelvori/Tarife" "$s/config" "$s/run"; chmod 700 "$s/run"
  cp "$prog" "$s/Zelvori/Zelvori"
  for _ in 1 2 3 4 5 6 7; do printf '|00-23-001  100\r\n'; done >"$s/Zelvori/Tarife/\$Bench.txt"
  export XDG_CONFIG_HOME="$s/config" XDG_RUNTIME_DIR="$s/run"
  export ZELVORI_LINESIM="$PWD/$linesim" ZELVORI_LINESIM_STEP_MS=20
  settle_settings
  "$cli" settings set Startup last 0 >/dev/null
  "$cli" settings set conturi Bench '$Bench.txt' >/dev/null
  if [ "$form" = hidden ]; then
    "$cli" settings set Startup showonconect true >/dev/null
    "$cli" settings set Startup startminimize true >/dev/null
  else
    "$cli" settings set Startup showonconect false >/dev/null
  fi
  "$linesim" add Bench --number 0888 --user bench --password-file - <<<'bench' >/dev/null
  "$linesim" dial Bench >/dev/null
  local daemon
  daemon=$("$linesim" status | sed -n 's/^daemon pid \([0-9]*\),.*/\1/p')
  daemons+=("$daemon")
  ZELVORI_LINE=linesim ZELVORI_PULSE_LOG="$s/pulses" "$s/Zelvori/Zelvori" >/dev/null 2>&1 & local pid=$!
  # The session starts 3 s after the line is seen, and is confirmed about 4 s later.
  sleep 9
  : >"$s/pulses"
  local c1 t1 c2 t2 rss
  c1=$(switches "$pid"); t1=$(cpu_ns "$pid")
  sleep "$quiet"
  c2=$(switches "$pid"); t2=$(cpu_ns "$pid")
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
  # The pulses of the quiet stretch only: the trace that follows slows
  # every system call of the traced thread.
  cp "$s/pulses" "$s/pulses-quiet"
  local loop="" requests=""
  if [ "$have_strace" -eq 1 ]; then
    trace_main "$pid" 10 "$s/trace"
    loop=$(loop_wakes "$s/trace")
    requests=$(grep -c '^sendto(' "$s/trace" || true)
  fi
  "$linesim" drop Bench >/dev/null || true
  sleep 0.5
  kill "$pid"; wait "$pid" 2>/dev/null || true
  kill "$daemon" 2>/dev/null || true

  local label="session"
  [ "$form" = hidden ] && label="session, strip hidden behind the mini window"
  [ -n "$loop" ] && echo "$label event-loop wake-ups: $(per_s "$loop" 10)/s (goal <= 2/s)"
  echo "$label context switches: $(per_s $((c2 - c1)) "$quiet")/s (goal <= 6/s, line daemon's requests and X server included, all threads)"
  [ -n "$requests" ] && echo "$label line daemon requests: $(per_s "$requests" 10)/s"
  echo "$label CPU: $(awk -v a="$t1" -v b="$t2" -v q="$quiet" 'BEGIN {printf "%.3f", (b - a) / 1e9 / q * 100}') % of a core (goal <= 0.1 %)"
  [ "$form" = hidden ] || echo "$label resident memory: $rss kB"
  if [ -s "$s/pulses-quiet" ]; then
    sort -n "$s/pulses-quiet" | awk -v l="$label" '{a[NR]=$1} END {i=int(NR*0.99+0.5); if (i<1) i=1;
      printf "%s pulse lateness p99: %d ms (goal <= 2 ms); %d pulses, median %d ms, max %d ms\n",
        l, a[i], NR, a[int((NR+1)/2)], a[NR]}'
  else
    echo "$label: no pulses were charged"
  fi
}

# Seconds of each session measured untraced: context switches, processor
# time and the pulses' lateness.
quiet=40
session shown shown
session hidden hidden

# The floor: a bare Qt window redrawing three labels of the strip once a
# second, measured the same way, for what the toolkit and the X server cost
# on this machine whatever the program does.
floor=build/bench/qt_redraw_floor
if [ -x "$floor" ]; then
  "$floor" >/dev/null 2>&1 & fpid=$!
  sleep 3
  f1=$(cpu_ns "$fpid"); fc1=$(switches "$fpid")
  sleep "$quiet"
  f2=$(cpu_ns "$fpid"); fc2=$(switches "$fpid")
  kill "$fpid"; wait "$fpid" 2>/dev/null || true
  echo "floor, a bare Qt window redrawing three labels once a second: CPU $(awk -v a="$f1" -v b="$f2" -v q="$quiet" 'BEGIN {printf "%.3f", (b - a) / 1e9 / q * 100}') % of a core, $(per_s $((fc2 - fc1)) "$quiet") context switches/s"
fi

# A NetworkManager PPPoE session beside a session of the simulated line, in a
# User-Mode Linux guest where the real NetworkManager and pppoe-server run
# (this machine's kernel may have no PPP): the D-Bus messages Zelvori sends
# and receives a second on the system bus and on a session bus, its CPU, and
# its system calls a second. Figures from the guest, where every system call
# costs far more than here: compare the two lines with each other.
if [ -x /usr/bin/linux.uml ]; then
  footprint=$(python3 tests/realdaemons/uml-run.py --build build \
    --case tests/realdaemons/bench/nm-footprint.sh --timeout 360 2>&1 | grep '^FOOTPRINT' || true)
  echo "NetworkManager session (goal <= 1 request/s on both buses together): ${footprint#FOOTPRINT }"
  [ -n "$footprint" ] || echo "  (the guest's run failed: run tests/realdaemons/uml-run.py with --keep to see why)"
fi
