#!/usr/bin/env bash
# Start-up time, idle memory and idle wake-ups of the real Zelvori window.
#   scripts/bench-zelvori.sh [runs]        (default 10 runs)
# Runs under a virtual X server (xvfb-run) unless a display is already there,
# each run with its own settings store. Prints the time from process start to
# the first paint of the window, the resident memory after 3 s idle, and the
# context switches (wake-ups) per second while idle.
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
