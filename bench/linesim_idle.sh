#!/bin/sh
# Idle cost of the linesim daemon: resident memory and how often its loop
# wakes while nothing happens, idle and with a connection up.
# Usage: bench/linesim_idle.sh [build/Zelvori/linesim] [seconds]
set -eu
LINESIM=${1:-build/Zelvori/linesim}
SECONDS_IDLE=${2:-10}
TMP=$(mktemp -d)
trap 'kill "$PID" 2>/dev/null || true; rm -rf "$TMP"' EXIT
mkdir -p "$TMP/config" "$TMP/runtime"
chmod 700 "$TMP/runtime"
export XDG_CONFIG_HOME="$TMP/config" XDG_RUNTIME_DIR="$TMP/runtime"

wakeups() { "$LINESIM" status | sed -n 's/.*woke \([0-9]*\) times.*/\1/p'; }
rss() { awk '/VmRSS/ {print $2 " kB"}' "/proc/$PID/status"; }

# No idle end: the idle measure must not see the daemon leave.
"$LINESIM" serve --detach --idle-ms 0
PID=$("$LINESIM" status | sed -n 's/daemon pid \([0-9]*\),.*/\1/p')
echo "daemon pid $PID, resident $(rss) at start"

W0=$(wakeups)
sleep "$SECONDS_IDLE"
W1=$(wakeups)
# Each status query itself wakes the loop a few times (connect, request, close).
echo "idle: $((W1 - W0)) wake-ups in ${SECONDS_IDLE} s, including the query itself"

printf 'pw\n' >"$TMP/pw"
"$LINESIM" add Bench --number 0860 --user bench --password-file "$TMP/pw"
"$LINESIM" dial Bench >/dev/null
W0=$(wakeups)
sleep "$SECONDS_IDLE"
W1=$(wakeups)
echo "connected: $((W1 - W0)) wake-ups in ${SECONDS_IDLE} s, including the query itself"
echo "resident $(rss) after a dial"
"$LINESIM" drop Bench
