# The NetworkManager cases: the real NetworkManager dials a real PPPoE server,
# all inside the User-Mode Linux guest. Sourced after lib.sh, whose helpers
# (waits, Zelvori's installation, the figures, the end check) it builds on.
#
# Topology: veth0 in the guest's root namespace, managed by NetworkManager;
# veth1 in namespace "isp", where pppoe-server answers and its pppd takes
# 10.64.0.1 and hands 10.64.0.10.. to the client. The web server of lib.sh
# listens in "isp" on 0.0.0.0:8080, so traffic to 10.64.0.1 crosses ppp0.
# The system bus, NetworkManager's profiles and state and the ISP's secrets
# all live in the guest's tmpfs /run and /etc/ppp copy, and go with it.
#
# What NetworkManager 1.42 does here, which the cases lean on:
# - a PPPoE profile's active connection lists the Ethernet device (veth0),
#   whose IpInterface becomes "ppp0"; ppp0 shows as a device of its own that
#   is never activated;
# - a refused password ends as the Ethernet device going FAILED from CONFIG
#   with reason 13 (PPP_DISCONNECT), the same reason as a server that drops
#   the session; pppd exits with 19, which only NetworkManager's log shows;
# - on SIGTERM NetworkManager leaves pppd running and the session up, but
#   deletes ppp0's IPv4 address; a NetworkManager started again does not take
#   the connection back and lists ppp0 as unmanaged;
# - NetworkManager runs pppd with lcp-echo-interval 0, so a server that
#   vanishes without a word leaves the link "up" for ever.

ZV_PEER_NS=isp
NM_ISP_LOCAL=10.64.0.1
NM_ISP_REMOTE=10.64.0.10
ZV_PEER_IP=$NM_ISP_LOCAL
NM_USER=ana
NM_PASSWORD=parola
NM_RUN=/run/zvnm
# The guest's own system bus at its default path: pppd's NetworkManager
# plugin, nmcli and Zelvori all find it, and it is not the host's.
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/run/dbus/system_bus_socket

nm_skip() { echo "SKIP: $*"; exit 77; }

nm_prereqs() {
  local p
  for p in dbus-daemon NetworkManager nmcli pppd pppoe-server pppoe; do
    command -v "$p" >/dev/null || nm_skip "$p is not installed"
  done
  [ -e /dev/ppp ] || nm_skip "no /dev/ppp in the guest"
  mkdir -p "$NM_RUN" /run/dbus
}

nm_bus_start() {
  cat >"$NM_RUN/bus.conf" <<'EOF'
<busconfig>
  <type>system</type>
  <listen>unix:path=/run/dbus/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow receive_sender="*"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
EOF
  dbus-daemon --config-file="$NM_RUN/bus.conf" --nofork --nopidfile >"$ZV_SCRATCH/dbus.log" 2>&1 &
  NM_BUS_PID=$!
  zv_track "$NM_BUS_PID" "dbus-daemon"
  zv_wait 10 "the system bus" test -S /run/dbus/system_bus_socket
}

# The whole bus, for the reader of a failed run.
nm_bus_monitor() {
  dbus-monitor --system >"$ZV_SCRATCH/bus-monitor.log" 2>&1 &
  NM_MON_PID=$!
  zv_track "$NM_MON_PID" "dbus-monitor"
}

nm_isp_setup() {
  ip netns add "$ZV_PEER_NS" || return 1
  ip link add veth0 type veth peer name veth1 || return 1
  ip link set veth1 netns "$ZV_PEER_NS"
  ip netns exec "$ZV_PEER_NS" ip link set lo up
  ip netns exec "$ZV_PEER_NS" ip link set veth1 up
  # The server asks CHAP and probes the client every 2 s; NetworkManager's
  # pppd never probes (lcp-echo-interval 0).
  cat >/etc/ppp/pppoe-server-options <<'EOF'
auth
require-chap
lcp-echo-interval 2
lcp-echo-failure 3
noccp
debug
EOF
  printf '%s * %s *\n' "$NM_USER" "$NM_PASSWORD" >/etc/ppp/chap-secrets
  printf '%s * %s *\n' "$NM_USER" "$NM_PASSWORD" >/etc/ppp/pap-secrets
  chmod 600 /etc/ppp/chap-secrets /etc/ppp/pap-secrets
  # pppoe-server swallows its pppd's output: a wrapper gives it a log file.
  cat >"$NM_RUN/server-pppd" <<EOF
#!/bin/sh
exec /usr/sbin/pppd "\$@" logfile "$ZV_SCRATCH/server-pppd.log"
EOF
  chmod 0755 "$NM_RUN/server-pppd"
}

# pppoe-server (3.15 has no foreground switch) goes to the background; its
# pid file is the handle.
nm_isp_start() {
  rm -f "$NM_RUN/pppoe-server.pid"
  ip netns exec "$ZV_PEER_NS" pppoe-server -X "$NM_RUN/pppoe-server.pid" -q "$NM_RUN/server-pppd" \
    -I veth1 -L "$NM_ISP_LOCAL" -R "$NM_ISP_REMOTE" -N 4 >>"$ZV_SCRATCH/pppoe-server.log" 2>&1 || return 1
  zv_wait 5 "pppoe-server's pid file" test -s "$NM_RUN/pppoe-server.pid" || return 1
  NM_ISP_PID=$(head -1 "$NM_RUN/pppoe-server.pid")
  zv_track "$NM_ISP_PID" "pppoe-server"
}

nm_isp_pppds() { pgrep -f "^/usr/sbin/pppd pty /usr/sbin/pppoe"; }
nm_no_isp_pppd() { [ -z "$(nm_isp_pppds)" ]; }

nm_isp_stop() {
  local p
  zv_stop_pid "${NM_ISP_PID:-0}"
  for p in $(nm_isp_pppds); do zv_stop_pid "$p"; done
  zv_wait 10 "the server's pppds to end" nm_no_isp_pppd
  zv_wait 5 "the server's pppoe to end" zv_no_process pppoe
}

nm_start() {
  mkdir -p "$NM_RUN/conn" "$NM_RUN/conf.d" "$NM_RUN/sysconf.d" "$NM_RUN/state"
  # dns=none and rc-manager=unmanaged: no resolver file is written. No
  # unmanaged-devices line: with no udev and /sys read-only veth0 is managed,
  # and a line naming veth0 alone would leave ppp0 unmanaged too.
  cat >"$NM_RUN/NetworkManager.conf" <<EOF
[main]
plugins=keyfile
dns=none
rc-manager=unmanaged
no-auto-default=*
auth-polkit=false
[keyfile]
path=$NM_RUN/conn
[connectivity]
enabled=false
[logging]
level=DEBUG
domains=PPP:DEBUG,DEVICE:DEBUG,CORE:INFO,PLATFORM:INFO
EOF
  # --debug: in the foreground and logging to stderr (there is no journal).
  NetworkManager --debug --config="$NM_RUN/NetworkManager.conf" --config-dir="$NM_RUN/conf.d" \
    --system-config-dir="$NM_RUN/sysconf.d" --intern-config="$NM_RUN/state/intern.conf" \
    --state-file="$NM_RUN/state/NetworkManager.state" --pid-file="$NM_RUN/nm.pid" \
    >>"$ZV_SCRATCH/NetworkManager.log" 2>&1 &
  NM_PID=$!
  zv_track "$NM_PID" "NetworkManager"
  zv_wait 30 "NetworkManager to start" nm_started || return 1
  zv_wait 15 "veth0 to be managed" nm_dev_state_is veth0 disconnected
}
nm_started() { nmcli -t -f STARTUP general status 2>/dev/null | grep -qx started; }

nm_stop() {
  zv_stop_pid "${NM_PID:-0}"
  wait "${NM_PID:-0}" 2>/dev/null
}

# The guest with its ISP and NetworkManager, ready to dial.
nm_setup() {
  nm_prereqs
  nm_bus_start || { zv_fail "no system bus"; return 1; }
  nm_bus_monitor
  zv_ip_monitor
  nm_isp_setup || { zv_fail "no ISP namespace"; return 1; }
  zv_peer_http
  nm_isp_start || { zv_fail "pppoe-server did not start"; return 1; }
  nm_start || { zv_fail "NetworkManager did not start"; return 1; }
}

# A device's state by name ("disconnected", "connected", "unmanaged", ...).
nm_dev_state() { nmcli -t -f DEVICE,STATE device 2>/dev/null | sed -n "s/^$1://p"; }
nm_dev_state_is() { [ "$(nm_dev_state "$1")" = "$2" ]; }
nm_con_active() { nmcli -t -f NAME con show --active 2>/dev/null | grep -qx "$1"; }

# nm_profile NAME PASSWORD
nm_profile() {
  nmcli con add type pppoe con-name "$1" ifname veth0 username "$NM_USER" password "$2" \
    autoconnect no >/dev/null
}

# The pppd NetworkManager runs for the client (an orphan once NM has gone).
nm_client_pppd() { pgrep -f "^/usr/sbin/pppd nodetach lock" | head -1; }

# ppp0's up moment, from ip monitor: UP and addressed (pppd's own address;
# NetworkManager replaces it a few hundredths of a second later). Sets ZV_UP.
nm_ppp_came_up() {
  zv_wait 15 "ppp0 up with an address" zv_ifup ppp0 || return 1
  zv_wait 5 "ip monitor to report ppp0 up" $ZV_TOOL ipmon up "$ZV_SCRATCH/ipmon.log" ppp0 || return 1
  ZV_UP=$($ZV_TOOL ipmon up "$ZV_SCRATCH/ipmon.log" ppp0)
  ZV_PIDFILE_MTIME=$(stat -c %.3Y /run/ppp0.pid 2>/dev/null || echo none)
  ZV_ADDR_STAMP=$($ZV_TOOL addr-stamp ppp0 | cut -d' ' -f1)
  zv_log "ppp0 up at $ZV_UP; /run/ppp0.pid mtime $ZV_PIDFILE_MTIME, address stamp $ZV_ADDR_STAMP"
}

# The moment ppp0 went away (removed, by ip monitor). NetworkManager drops and
# re-adds ppp0's address while it comes up, so a lost address is no end.
nm_gone_moment() {
  $ZV_PY - "$ZV_LIB_DIR" "$ZV_SCRATCH/ipmon.log" "$ZV_UP" <<'EOF'
import sys
sys.path.insert(0, sys.argv[1])
import zvtool
up = float(sys.argv[3])
gone = [t for t, k in zvtool.ipmon_events(sys.argv[2], "ppp0") if k == "gone" and t >= up]
if not gone:
    sys.exit(1)
print("%.6f" % gone[0])
EOF
}
nm_ppp_went() {
  zv_wait 20 "ppp0 to go away" zv_ifgone ppp0 || return 1
  zv_wait 5 "ip monitor to report ppp0 gone" nm_gone_moment || return 1
  ZV_DOWN=$(nm_gone_moment)
  zv_log "ppp0 gone at $ZV_DOWN"
}

# Zelvori's installation of lib.sh, on NetworkManager's line, the profile
# bound to the tariff.
nm_zelvori_prepare() {
  zv_zelvori_prepare || return 1
  export ZELVORI_LINE=networkmanager
  zv_cli settings set Startup line networkmanager || return 1
  zv_cli settings set conturi "$1" "$ZV_TARIFF"
}

# The opening of a case whose session nmcli brings up while Zelvori
# watches: the guest, the profile "isp", Zelvori on NetworkManager's line,
# the link up and its session open, SECONDS of traffic over it.
nm_watched_session() {
  nm_setup || nm_finish
  nm_profile isp "$NM_PASSWORD" || { zv_fail "cannot make the profile"; nm_finish; }
  nm_zelvori_prepare isp || { zv_fail "cannot prepare Zelvori's installation"; nm_finish; }
  zv_zelvori_start || { zv_fail "Zelvori did not start watching"; nm_finish; }
  nmcli con up isp || zv_fail "nmcli could not bring the profile up"
  nm_ppp_came_up || { zv_fail "ppp0 did not come up"; nm_finish; }
  zv_wait 15 "Zelvori to open a session" zv_session_open || zv_fail "no session opened for the profile"
  zv_traffic "$1" || zv_fail "no traffic over ppp0"
}

nm_figures() {
  local case=$1 account=$2 ktx=$3 krx=$4
  shift 4
  local ztx zrx extra=() kv
  read -r ztx zrx < <(zv_zelvori_bytes)
  for kv in "$@"; do extra+=(--extra "$kv"); done
  $ZV_TOOL figures --case "$case" --invoices "$ZV_INSTALL/Facturi" --account "$account" \
    --cli "$ZV_INSTALL/zelvori-cli" --home "$ZV_INSTALL" --tariff "$ZV_TARIFF" \
    --up "$ZV_UP" --down "${ZV_DOWN:-0}" \
    --zelvori-tx "$ztx" --zelvori-rx "$zrx" --kernel-tx "$ktx" --kernel-rx "$krx" \
    --byte-slack "${ZV_BYTE_SLACK:-0}" "${extra[@]}" || ZV_FAILED=1
}

# Ends the client's pppd, NetworkManager, the ISP and the bus, in that order,
# so the leftover check finds nothing of ours.
nm_teardown() {
  local p
  for p in $(pgrep -f "^/usr/sbin/pppd nodetach lock"); do zv_stop_pid "$p"; done
  nm_stop
  nm_isp_stop
  zv_stop_pid "${NM_MON_PID:-0}"
  zv_stop_pid "${NM_BUS_PID:-0}"
  # Last: it waits for every child of the case's shell.
  zv_stop_helpers
}

nm_dump_logs() {
  local f
  for f in NetworkManager.log server-pppd.log; do
    [ -s "$ZV_SCRATCH/$f" ] && { echo "--- $f (last lines)"; tail -n 25 "$ZV_SCRATCH/$f"; }
  done
}

# After a failure the case may stop anywhere: what it started is ended
# first, so the leftover check speaks only of what would not end.
nm_finish() {
  if [ "$ZV_FAILED" -ne 0 ]; then
    nm_dump_logs
    [ -n "${ZV_ZELVORI_PID:-}" ] && zv_zelvori_stop
    nm_teardown
  fi
  zv_finish
}
