#!/bin/bash
# Zelvori's footprint while it times a NetworkManager PPPoE session, beside
# the same program timing a session of the simulated line, both in this
# guest, both on one-second pulses: the D-Bus messages it sends and receives
# a second (system bus and a session bus of our own), and its processor time.
# Run by scripts/bench-zelvori.sh through uml-run.py; prints one FOOTPRINT line.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../nm-lib.sh"
WINDOW=${ZV_FOOTPRINT_SECONDS:-30}

# Processor time of every thread of a process so far, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s+=$1} END {printf "%.0f", s}'; }
# The unique bus names a process holds on the bus at $1 (an address), asked
# of the bus itself name by name (busctl gets no credentials in the guest).
names_of() {
  local name pid
  for name in $(dbus-send --bus="$1" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.ListNames | sed -n 's/^ *string "\(:[^"]*\)"/\1/p'); do
    pid=$(dbus-send --bus="$1" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null | sed -n 's/^ *uint32 //p')
    [ "$pid" = "$2" ] && echo "$name"
  done
}
# The unique name that owns a well-known one.
owner_of() {
  dbus-send --bus="$1" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetNameOwner "string:$2" 2>/dev/null | sed -n 's/^ *string "\(.*\)"/\1/p'
}
# Counts in a --profile dump: requests sent by NAMES, answers to them, and
# the signals from SENDER, a second over the window.
count() {
  $ZV_PY - "$1" "$2" "$3" "$WINDOW" <<'PY'
import sys
path, names, sender, window = sys.argv[1], set(sys.argv[2].split()), sys.argv[3], float(sys.argv[4])
calls = replies = signals = 0
for line in open(path, errors="replace"):
    f = line.rstrip("\n").split("\t")
    if len(f) < 5:
        continue
    kind, src, dst = f[0], f[3], f[4]
    if kind == "mc" and src in names:
        calls += 1
    elif kind in ("mr", "err") and dst in names:
        replies += 1
    elif kind == "sig" and (src == sender or dst in names):
        signals += 1
print("%.2f %.2f %.2f" % (calls / window, replies / window, signals / window))
PY
}
# System calls a second of every thread, counted by strace over ten seconds
# (after the measured window: tracing slows every call).
syscalls_a_second() {
  command -v strace >/dev/null || { echo "?"; return; }
  timeout -s INT 10 strace -c -f -p "$ZV_ZELVORI_PID" -o "$ZV_SCRATCH/strace-$1.txt" 2>/dev/null
  # The total line: per cent, seconds, usecs a call, calls, errors, "total".
  awk '$NF == "total" { printf "%.1f", $4 / 10 }' "$ZV_SCRATCH/strace-$1.txt" 2>/dev/null
}
# Processor use over the window as a share of one core, in per cent.
measure_cpu() {
  local a b
  a=$(cpu_ns "$ZV_ZELVORI_PID")
  sleep "$WINDOW"  # the measured stretch itself, not a wait for an outcome
  b=$(cpu_ns "$ZV_ZELVORI_PID")
  awk -v a="$a" -v b="$b" -v w="$WINDOW" 'BEGIN { printf "%.3f", (b - a) / (w * 1e9) * 100 }'
}

nm_setup || nm_finish
nm_profile isp "$NM_PASSWORD" || { zv_fail "cannot make the profile"; nm_finish; }
nm_zelvori_prepare isp || { zv_fail "cannot prepare Zelvori's installation"; nm_finish; }
for i in 1 2 3 4 5 6 7; do printf '|00-23-001  104\r\n'; done >"$ZV_INSTALL/Tarife/\$zv_1s.txt"
zv_cli settings set conturi isp '$zv_1s.txt'
# A session bus of our own, so that whatever Zelvori says there is counted.
SESSION_ADDR=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$NM_RUN/session.pid" | head -1)
zv_track "$(cat "$NM_RUN/session.pid")" "session bus"
export DBUS_SESSION_BUS_ADDRESS=$SESSION_ADDR
zv_zelvori_start || { zv_fail "Zelvori did not start"; nm_finish; }
nmcli con up isp >/dev/null || zv_fail "nmcli could not bring the profile up"
nm_ppp_came_up || { zv_fail "ppp0 did not come up"; nm_finish; }
zv_wait 20 "Zelvori to open a session" zv_session_open || { zv_fail "no session"; nm_finish; }
# The session settled (its start-up checks done) before the count begins.
zv_wait 15 "the session to settle" zv_zelvori_settled

SYS_NAMES=$(names_of "$DBUS_SYSTEM_BUS_ADDRESS" "$ZV_ZELVORI_PID" | tr '\n' ' ')
SES_NAMES=$(names_of "$SESSION_ADDR" "$ZV_ZELVORI_PID" | tr '\n' ' ')
NM_NAME=$(owner_of "$DBUS_SYSTEM_BUS_ADDRESS" org.freedesktop.NetworkManager)
zv_log "Zelvori on the system bus: ${SYS_NAMES:-none}; on the session bus: ${SES_NAMES:-none}; NetworkManager $NM_NAME"
timeout "$WINDOW" dbus-monitor --system --profile >"$ZV_SCRATCH/sys-profile.txt" 2>/dev/null &
MON1=$!
timeout "$WINDOW" dbus-monitor --address "$SESSION_ADDR" --profile >"$ZV_SCRATCH/ses-profile.txt" 2>/dev/null &
MON2=$!
NM_CPU=$(measure_cpu)
wait "$MON1" "$MON2" 2>/dev/null
# What the processor time goes to: the system calls of ten seconds.
NM_SYSCALLS=$(syscalls_a_second nm)
read -r SYS_CALLS SYS_REPLIES SYS_SIGNALS < <(count "$ZV_SCRATCH/sys-profile.txt" "$SYS_NAMES" "$NM_NAME")
read -r SES_CALLS SES_REPLIES SES_SIGNALS < <(count "$ZV_SCRATCH/ses-profile.txt" "$SES_NAMES" "-")
nmcli con down isp >/dev/null
nm_ppp_went || zv_fail "ppp0 did not go away"
zv_wait 15 "the session to close" zv_session_closed
zv_zelvori_stop

# The same program on the simulated line, a call dialed by another program.
export ZELVORI_LINE=linesim
zv_cli settings set Startup line linesim
"$ZV_INSTALL/linesim" add acc --number 0800 --user u --password-file - <<<"p" >/dev/null ||
  zv_fail "linesim would not add the account"
zv_cli settings set conturi acc '$zv_1s.txt'
zv_zelvori_start || { zv_fail "Zelvori did not start on the simulated line"; nm_finish; }
"$ZV_INSTALL/linesim" dial acc >/dev/null || zv_fail "linesim would not dial"
zv_wait 30 "Zelvori to open the simulated line's session" zv_session_open || zv_fail "no session"
zv_wait 15 "the session to settle" zv_zelvori_settled
SIM_CPU=$(measure_cpu)
SIM_SYSCALLS=$(syscalls_a_second sim)
"$ZV_INSTALL/linesim" drop acc >/dev/null
zv_wait 15 "the session to close" zv_session_closed
zv_zelvori_stop
nm_teardown
zv_stop_pid "$(cat "$NM_RUN/session.pid")"

echo "FOOTPRINT window=${WINDOW}s networkmanager: system bus requests=${SYS_CALLS}/s replies=${SYS_REPLIES}/s" \
  "signals=${SYS_SIGNALS}/s, session bus requests=${SES_CALLS}/s signals=${SES_SIGNALS}/s," \
  "cpu=${NM_CPU}% syscalls=${NM_SYSCALLS}/s; simulated line: cpu=${SIM_CPU}% syscalls=${SIM_SYSCALLS}/s"
nm_finish
