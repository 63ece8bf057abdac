#!/usr/bin/env bash
# Start-up time, idle memory and idle wake-ups of the real Zelvori window.
#   scripts/bench-zelvori.sh [runs]        (default 10 runs)
# Runs under a virtual X server (xvfb-run) unless a display is already there,
# each run with its own settings store. Prints the time from process start to
# the first paint of the window, the resident memory after 3 s idle, and the
# context switches (wake-ups) per second while idle. Then, while a session runs
# on linesim with one-second pulses: wake-ups per second, processor use, the
# resident memory, and how late each pulse was charged after its boundary.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${ZELVORI_IN_XVFB:-}" ]; then
  export ZELVORI_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x600x24 -dpi 96" "$0" "$@"
fi

runs=${1:-10}
prog=build/Zelvori/Zelvori
cli=build/Zelvori/zelvori-cli
[ -x "$prog" ] || { echo "Build first: $prog is missing" >&2; exit 1; }

# The running billing month, so that no month-change warning waits at start.
month=$(LC_ALL=C date +%m | sed 's/^0//' | awk '{split("Ianuarie Februarie Martie Aprilie Mai Iunie Iulie August Septembrie Octombrie Noiembrie Decembrie",m," "); print m[$1]}')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
times=()
cpus=()
for i in $(seq 1 "$runs"); do
  export XDG_CONFIG_HOME="$work/$i/config" XDG_RUNTIME_DIR="$work/$i/run"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
  # Past the first run, as on every start but the first.
  "$cli" settings set Startup runed 3 >/dev/null
  "$cli" settings set Startup "readed 2.73" true >/dev/null
  "$cli" settings set Startup theday 1 >/dev/null
  "$cli" settings set Startup curentmonth "$month" >/dev/null
  "$cli" settings set Startup curyear "$(date +%Y)" >/dev/null
  out="$work/$i/out"
  "$prog" --measure-startup >"$out" 2>/dev/null & pid=$!
  for _ in $(seq 1 100); do grep -q '^startup:' "$out" && break; sleep 0.05; done
  ms=$(sed -n 's/^startup: window shown \([0-9]*\) ms after process start.*/\1/p' "$out")
  times+=("$ms")
  cpus+=("$(sed -n 's/.*, \([0-9]*\) ms of processor time.*/\1/p' "$out")")
  if [ "$i" -eq 1 ]; then
    sleep 3
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
    c1=$(awk '/ctxt_switches/ {s+=$2} END {print s}' "/proc/$pid/status")
    sleep 10
    c2=$(awk '/ctxt_switches/ {s+=$2} END {print s}' "/proc/$pid/status")
    cpu=$(ps -o %cpu= -p "$pid")
  fi
  kill "$pid"; wait "$pid" 2>/dev/null || true
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
echo "window shown after process start (ms), $runs runs: $(echo $sorted | tr '\n' ' ')"
echo "median: $(printf '%s\n' $sorted | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}') ms"
echo "processor time until shown (ms): $(printf '%s\n' "${cpus[@]}" | sort -n | tr '\n' ' ')"
echo "load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "resident memory idle: $rss kB"
echo "idle wake-ups: $(( (c2 - c1) / 10 )) per second; cpu since start: $cpu %"

# A session on the simulated line, priced by a tariff of one-second pulses so
# that every second has a boundary to charge on time.
linesim=build/Zelvori/linesim
[ -x "$linesim" ] || { echo "no linesim: session figures skipped"; exit 0; }
s="$work/session"
mkdir -p "$s/Zelvori/Tarife" "$s/config" "$s/run"; chmod 700 "$s/run"
cp "$prog" "$s/Zelvori/Zelvori"
for _ in 1 2 3 4 5 6 7; do printf '|00-23-001  100\r\n'; done >"$s/Zelvori/Tarife/\$Bench.txt"
export XDG_CONFIG_HOME="$s/config" XDG_RUNTIME_DIR="$s/run"
export ZELVORI_LINESIM="$PWD/$linesim" ZELVORI_LINESIM_STEP_MS=20
"$cli" settings set Startup runed 3 >/dev/null
"$cli" settings set Startup "readed 2.73" true >/dev/null
"$cli" settings set Startup theday 1 >/dev/null
"$cli" settings set Startup last 0 >/dev/null
"$cli" settings set Startup curentmonth "$month" >/dev/null
"$cli" settings set Startup curyear "$(date +%Y)" >/dev/null
"$cli" settings set conturi Bench '$Bench.txt' >/dev/null
"$linesim" add Bench --number 0888 --user bench --password-file - <<<'bench' >/dev/null
"$linesim" dial Bench >/dev/null
daemon=$("$linesim" status | sed -n 's/^daemon pid \([0-9]*\),.*/\1/p')
ZELVORI_LINE=linesim ZELVORI_PULSE_LOG="$s/pulses" "$s/Zelvori/Zelvori" >/dev/null 2>&1 & pid=$!
sleep 3
c1=$(awk '/ctxt_switches/ {s+=$2} END {print s}' "/proc/$pid/status")
t1=$(awk '{print $14+$15}' "/proc/$pid/stat")
sleep 20
c2=$(awk '/ctxt_switches/ {s+=$2} END {print s}' "/proc/$pid/status")
t2=$(awk '{print $14+$15}' "/proc/$pid/stat")
srss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
# The context switches above include every request to the line daemon and the
# X server; the event loop's own waits (timers and events) are the polls on
# more than one descriptor, counted from a trace of the main thread.
loop=""
if command -v strace >/dev/null; then
  timeout 10 strace -p "$pid" -e trace=poll,ppoll -o "$s/trace" 2>/dev/null || true
  loop=$(grep -cE '^p?poll\(\[\{fd=[0-9]+, events=[A-Z|]+\}, \{' "$s/trace" || true)
fi
hz=$(getconf CLK_TCK)
"$linesim" drop Bench >/dev/null || true
sleep 0.5
kill "$pid"; wait "$pid" 2>/dev/null || true
[ -n "$daemon" ] && kill "$daemon" 2>/dev/null || true
echo "session wake-ups: $(( (c2 - c1) / 20 )) per second (context switches)"
[ -n "$loop" ] && echo "session event-loop wake-ups: $(awk -v n="$loop" 'BEGIN {printf "%.1f", n/10}') per second"
echo "session cpu: $(awk -v a="$t1" -v b="$t2" -v hz="$hz" 'BEGIN {printf "%.2f", (b-a)/hz/20*100}') % of a core"
echo "session resident memory: $srss kB"
if [ -s "$s/pulses" ]; then
  sort -n "$s/pulses" | awk '{a[NR]=$1} END {i=int(NR*0.99+0.5); if (i<1) i=1; printf "pulses charged: %d, lateness ms median %d, 99th %d, max %d\n", NR, a[int((NR+1)/2)], a[i], a[NR]}'
else
  echo "no pulses were charged"
fi
