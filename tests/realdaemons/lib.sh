# Shell functions for the real-daemon cases, sourced inside the UML guest
# (uml-init.sh runs each case as root there; the scratch folder is the only
# place shared with the host). Every wait polls a condition against a
# deadline; nothing sleeps a fixed time and then asserts.

ZV_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
: "${ZV_SCRATCH:?the scratch folder comes from uml-init.sh}"
: "${ZV_BUILD:?the build folder comes from uml-run.py}"
ZV_TOOL="/usr/bin/python3 $ZV_LIB_DIR/zvtool.py"
ZV_PY=/usr/bin/python3
ZV_PEER_NS=zvpeer
ZV_LOCAL_IP=10.64.0.1
ZV_PEER_IP=10.64.0.2
ZV_PEER_HTTP_PORT=8080
ZV_PROBE_PORT=8765
# Five-second pulses: a line whose start or stop is a few seconds off costs
# another pulse, where a minute's pulse would hide it.
ZV_TARIFF='$zv_5s.txt'
ZV_INSTALL=$ZV_SCRATCH/ZELVORI
ZV_FAILED=0
ZV_PIDS=()   # "pid:name" of what the case started, for the end check

zv_log() { printf '[%s] %s\n' "$(date +%H:%M:%S.%3N)" "$*"; }
zv_fail() { ZV_FAILED=1; printf 'CHECK FAILED: %s\n' "$*"; }
zv_now() { date +%s.%N; }
zv_track() { ZV_PIDS+=("$1:$2"); }

# zv_wait SECONDS WHAT COMMAND...: runs COMMAND every 0.1 s until it
# succeeds (0) or SECONDS have passed (1, with WHAT said).
zv_wait() {
  local limit=$1 what=$2
  shift 2
  local end=$(( $(date +%s%N) + limit * 1000000000 ))
  while ! "$@" >/dev/null 2>&1; do
    if [ "$(date +%s%N)" -gt "$end" ]; then
      zv_log "gave up after ${limit}s waiting for: $what"
      return 1
    fi
    sleep 0.1
  done
}

zv_alive() { [ -d "/proc/$1" ] && ! grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null; }
zv_gone() { ! zv_alive "$1"; }

# Ends one process the case started, by its id: TERM, then KILL after 5 s.
zv_stop_pid() {
  local pid=$1
  zv_alive "$pid" || return 0
  kill -TERM "$pid" 2>/dev/null
  zv_wait 5 "process $pid to end" zv_gone "$pid" || kill -KILL "$pid" 2>/dev/null
  zv_wait 3 "process $pid to end after KILL" zv_gone "$pid"
}

# --- the peer's namespace and the pppd pair ---------------------------------

zv_peer_ns() {
  ip netns add "$ZV_PEER_NS" || return 1
  ip netns exec "$ZV_PEER_NS" ip link set lo up
}

zv_ifup() { ip -o -4 addr show dev "$1" 2>/dev/null | grep -q " inet "; }
zv_link_is_up() { ip -o link show dev "$1" 2>/dev/null | grep -q "[<,]UP[,>]"; }
zv_ifgone() { ! ip link show dev "$1" >/dev/null 2>&1; }

# Watches links and addresses with timestamps for the whole case, so the
# moment the link came up is the kernel's report, not our polling.
zv_ip_monitor() {
  ip -ts -o monitor link address >"$ZV_SCRATCH/ipmon.log" 2>&1 &
  ZV_IPMON_PID=$!
  zv_track "$ZV_IPMON_PID" "ip monitor"
}

# A web server the case starts in the peer's namespace, answering on the
# link's far end: the traffic must cross ppp0 to be counted, so it goes to
# the peer's address on the link (10.64.0.x), which exists only in this
# guest's own kernel; nothing here has a route out of the guest.
zv_peer_http() {
  mkdir -p "$ZV_SCRATCH/www"
  head -c 262144 /dev/urandom >"$ZV_SCRATCH/www/blob"
  ip netns exec "$ZV_PEER_NS" $ZV_PY -m http.server --bind 0.0.0.0 \
    --directory "$ZV_SCRATCH/www" "$ZV_PEER_HTTP_PORT" >"$ZV_SCRATCH/peer-http.log" 2>&1 &
  ZV_PEER_HTTP_PID=$!
  zv_track "$ZV_PEER_HTTP_PID" "peer web server"
}

# Brings ppp0 up: our pppd runs the peer's pppd on a pty, inside the peer's
# namespace, so both ends can be called ppp0 and the addresses do not meet.
# No authentication (both ends are ours), no compression (the kernel's
# counters are the bytes on the link), no IPv6 and no echo requests (no
# traffic we did not make). Sets ZV_UP (epoch seconds of the address coming
# up, from ip monitor) and ZV_PPPD_PID.
zv_ppp_up() {
  local common="noauth local noccp noipv6 nodefaultroute lcp-echo-interval 0 nodetach"
  pppd pty "ip netns exec $ZV_PEER_NS pppd notty $common $ZV_PEER_IP:$ZV_LOCAL_IP logfile $ZV_SCRATCH/pppd-peer.log" \
    $common "$ZV_LOCAL_IP:$ZV_PEER_IP" logfile "$ZV_SCRATCH/pppd.log" </dev/null >/dev/null 2>&1 &
  ZV_PPPD_PID=$!
  zv_track "$ZV_PPPD_PID" "pppd"
  zv_wait 20 "ppp0 to get its address" zv_ifup ppp0 || return 1
  local seen
  seen=$(zv_now)
  zv_wait 10 "ppp0 to be up" zv_link_is_up ppp0
  seen=$(zv_now)
  zv_wait 3 "ip monitor to report ppp0 up" $ZV_TOOL ipmon up "$ZV_SCRATCH/ipmon.log" ppp0
  ZV_UP=$($ZV_TOOL ipmon up "$ZV_SCRATCH/ipmon.log" ppp0) || ZV_UP=$seen
  zv_log "ppp0 up at $ZV_UP (polling saw it at $seen)"
  # What else records the moment: pppd's pid file and the kernel's stamp.
  ZV_PIDFILE_MTIME=$(stat -c %.3Y /run/ppp0.pid 2>/dev/null || echo none)
  ZV_CREATED=$($ZV_TOOL ipmon created "$ZV_SCRATCH/ipmon.log" ppp0 || echo none)
  ZV_ADDR_STAMP=$($ZV_TOOL addr-stamp ppp0 | cut -d' ' -f1)
  zv_log "pid file /run/ppp0.pid mtime $ZV_PIDFILE_MTIME, address stamp $ZV_ADDR_STAMP"
}

# Takes ppp0 down the way a user hanging up does: our pppd ends, telling the
# peer, which ends too. Sets ZV_DOWN.
zv_ppp_down() {
  kill -TERM "$ZV_PPPD_PID" 2>/dev/null
  zv_wait 15 "ppp0 to go away" zv_ifgone ppp0 || return 1
  local seen
  seen=$(zv_now)
  zv_wait 3 "ip monitor to report ppp0 down" $ZV_TOOL ipmon down "$ZV_SCRATCH/ipmon.log" ppp0
  ZV_DOWN=$($ZV_TOOL ipmon down "$ZV_SCRATCH/ipmon.log" ppp0) || ZV_DOWN=$seen
  zv_log "ppp0 down at $ZV_DOWN (polling saw it gone at $seen)"
  zv_wait 10 "pppd to end" zv_gone "$ZV_PPPD_PID"
  wait "$ZV_PPPD_PID" 2>/dev/null
  zv_wait 10 "the peer's pppd to end" zv_no_process pppd
}

zv_no_process() { ! pgrep -x "$1" >/dev/null; }

# Some traffic over the link: the blob fetched COUNT times from the peer.
zv_traffic() {
  local n=${1:-2} got
  zv_wait 10 "the peer's web server" $ZV_PY -c "import socket; socket.create_connection(('$ZV_PEER_IP', $ZV_PEER_HTTP_PORT), 1).close()" || return 1
  got=$($ZV_TOOL fetch "http://$ZV_PEER_IP:$ZV_PEER_HTTP_PORT/blob" "$n") || return 1
  zv_log "fetched $got bytes over ppp0"
}

# ppp0 has been up SECONDS by the up moment the case recorded.
zv_up_for() { awk -v up="$ZV_UP" -v now="$(zv_now)" -v s="$1" 'BEGIN { exit !(now - up >= s) }'; }

# The other records of the up moment, against it: pppd's pid file, the
# kernel's stamp on the address.
zv_moments_vs_up() {
  awk -v p="$ZV_PIDFILE_MTIME" -v a="$ZV_ADDR_STAMP" -v c="$ZV_CREATED" -v up="$ZV_UP" '
    function rel(x) { return (x == "none" || x == "") ? "none" : sprintf("%+.2fs", x - up) }
    BEGIN { printf "pidfile_vs_up=%s addrstamp_vs_up=%s created_vs_up=%s", rel(p), rel(a), rel(c) }'
}

# The kernel's counters of ppp0: "TX RX".
zv_kernel_bytes() {
  echo "$(cat /sys/class/net/ppp0/statistics/tx_bytes) $(cat /sys/class/net/ppp0/statistics/rx_bytes)"
}

# --- Zelvori -------------------------------------------------------------------

zv_cli() { "$ZV_INSTALL/zelvori-cli" --home "$ZV_INSTALL" "$@"; }

# An installation of Zelvori of its own in the scratch (the program runs only
# from a folder named with "ZELVO"), a private home on the guest's tmpfs, the
# store past its first run in the running billing month, ppp0 bound to a
# tariff, and Kestrany's probe address on a server of ours on 127.0.0.1.
zv_zelvori_prepare() {
  cp -a "$ZV_BUILD/Zelvori" "$ZV_INSTALL" || return 1
  local p
  for p in Zelvori Kestrany linesim zelvori-cli; do
    [ -x "$ZV_INSTALL/$p" ] || { zv_log "$p is not an executable in the build (being rebuilt?)"; return 1; }
  done
  zv_log "installed a copy of $ZV_BUILD/Zelvori"
  rm -rf "$ZV_INSTALL/Facturi"
  local i
  for i in 1 2 3 4 5 6 7; do printf '|00-23-005  104\r\n'; done >"$ZV_INSTALL/Tarife/$ZV_TARIFF"
  export ZV_HOME=/tmp/zvhome
  mkdir -p "$ZV_HOME/config" "$ZV_HOME/data" "$ZV_HOME/cache" "$ZV_HOME/run"
  chmod 700 "$ZV_HOME/run"
  export HOME=$ZV_HOME XDG_CONFIG_HOME=$ZV_HOME/config XDG_DATA_HOME=$ZV_HOME/data
  export XDG_CACHE_HOME=$ZV_HOME/cache XDG_RUNTIME_DIR=$ZV_HOME/run
  export QT_QPA_PLATFORM=offscreen ZELVORI_LINE=linesim
  # The simulated line's daemon leaves soon after its last client.
  export ZELVORI_LINESIM_IDLE_MS=2000
  unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY

  local month year day
  month=$(zv_month_name "$(date +%-m)")
  year=$(date +%Y)
  day=$(date +%-d)
  local kv
  for kv in "runed=3" "readed 2.73=true" "theday=1" "last=0" "oprit=true" \
            "curentmonth=$month" "curyear=$year" "lastday=$day" "cc=false" \
            "autoupdate=false" "startexplorer=false" "pingtime=5" \
            "pingadress=http://127.0.0.1:$ZV_PROBE_PORT/" "webpageu=http://127.0.0.1:$ZV_PROBE_PORT/" \
            "webpage=http://127.0.0.1:$ZV_PROBE_PORT/" "presenceaddress=" \
            "soundconnect=" "sounddisconnect=" "notificare=false"; do
    zv_cli settings set --force Startup "${kv%%=*}" "${kv#*=}" || { zv_log "cannot set $kv"; return 1; }
  done
  zv_cli settings set conturi ppp0 "$ZV_TARIFF" || return 1
  # Kestrany's probes stay in the guest: any HTTP answer will do.
  mkdir -p "$ZV_SCRATCH/probe-www"
  echo ok >"$ZV_SCRATCH/probe-www/index.html"
  $ZV_PY -m http.server --bind 127.0.0.1 --directory "$ZV_SCRATCH/probe-www" \
    "$ZV_PROBE_PORT" >"$ZV_SCRATCH/probe-http.log" 2>&1 &
  ZV_PROBE_PID=$!
  zv_track "$ZV_PROBE_PID" "probe web server"
}

zv_month_name() {
  local names=(Ianuarie Februarie Martie Aprilie Mai Iunie Iulie August Septembrie Octombrie Noiembrie Decembrie)
  echo "${names[$(($1 - 1))]}"
}

# Zelvori listens to the kernel's link reports once it holds a route netlink
# socket subscribed to groups; before that a link coming up is one found
# already up.
zv_zelvori_watching() {
  local inodes
  inodes=$(ls -l "/proc/$ZV_ZELVORI_PID/fd" 2>/dev/null | sed -n 's/.*socket:\[\([0-9]*\)\].*/\1/p' | tr '\n' ' ')
  [ -n "$inodes" ] || return 1
  awk -v inodes=" $inodes" '$2 == 0 && $4 != "00000000" && index(inodes, " " $10 " ") { found = 1 } END { exit !found }' /proc/net/netlink
}

zv_cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat" 2>/dev/null; }

# Zelvori has done starting: under a tenth of a second of CPU in the last
# second. Its window is built and its timers run; before that a report of
# the kernel waits in the queue for it.
zv_zelvori_settled() {
  local a b
  a=$(zv_cpu_ticks "$ZV_ZELVORI_PID") || return 1
  sleep 1
  b=$(zv_cpu_ticks "$ZV_ZELVORI_PID") || return 1
  [ $((b - a)) -lt 10 ]
}

zv_zelvori_start() {
  local n=${#ZV_PIDS[@]}
  (cd "$ZV_INSTALL" && exec ./Zelvori) >>"$ZV_SCRATCH/zelvori.log" 2>&1 </dev/null &
  ZV_ZELVORI_PID=$!
  zv_track "$ZV_ZELVORI_PID" "Zelvori #$n"
  zv_wait 30 "Zelvori to watch the links" zv_zelvori_watching || return 1
  zv_log "Zelvori $ZV_ZELVORI_PID is watching"
  [ "${1:-}" = "--no-settle" ] && return 0
  zv_wait 30 "Zelvori to settle" zv_zelvori_settled
  zv_log "Zelvori has settled"
}

# Zelvori killed mid-session, and started again: its Kestrany goes with it,
# the new one takes the session over. FINISH ends the case when it cannot
# start. Sets FIRST_START and SECOND_START, the session's recorded start
# before and after.
zv_kill_and_restart() {
  local finish=$1
  FIRST_START=$(zv_cli settings get CurentConexion starttime)
  zv_log "killing Zelvori $ZV_ZELVORI_PID"
  kill -KILL "$ZV_ZELVORI_PID"
  zv_wait 5 "the killed Zelvori to be gone" zv_gone "$ZV_ZELVORI_PID" || zv_fail "SIGKILL did not end Zelvori"
  wait "$ZV_ZELVORI_PID" 2>/dev/null
  # Its Kestrany follows it, answering nothing.
  zv_wait 10 "the killed Zelvori's Kestrany to end" zv_no_process Kestrany || zv_fail "Kestrany outlived its Zelvori"
  zv_zelvori_start --no-settle || { zv_fail "Zelvori did not start again"; "$finish"; }
  zv_wait 20 "the new Zelvori to take the session over" zv_session_open || zv_fail "no session after the restart"
  SECOND_START=$(zv_cli settings get CurentConexion starttime)
}

zv_session_open() {
  [ "$(zv_cli settings get Startup oprit 2>/dev/null)" = "false" ] &&
    [ -n "$(zv_cli settings get CurentConexion starttime 2>/dev/null)" ]
}
zv_session_closed() { [ "$(zv_cli settings get Startup oprit 2>/dev/null)" = "true" ]; }
zv_invoice_lines() { $ZV_TOOL lines "$ZV_INSTALL/Facturi"; }
zv_has_invoice_line() { [ -n "$(zv_invoice_lines)" ]; }

zv_zelvori_stop() {
  zv_stop_pid "$ZV_ZELVORI_PID"
  wait "$ZV_ZELVORI_PID" 2>/dev/null
  # Kestrany ends with the Zelvori that started it, the line's daemon soon
  # after its last client.
  zv_wait 10 "Kestrany to end" zv_no_process Kestrany
  zv_wait 10 "linesim to end" zv_no_process linesim
}

# The month's bytes Zelvori stored: "SENT RECEIVED".
zv_zelvori_bytes() {
  local tx rx
  tx=$(zv_cli settings get Startup totalsnd 2>/dev/null)
  rx=$(zv_cli settings get Startup totalrcv 2>/dev/null)
  printf '%.0f %.0f\n' "${tx:-0}" "${rx:-0}"
}

# Sets ZV_HANGUP, the moment to end the link: at least SECONDS after it came
# up, and two seconds into one of the session's pulses. The session's clock
# starts on a whole second and the line's stop is cut to one; ending mid-pulse
# keeps that cut from deciding whether a pulse was begun.
zv_plan_hangup() {
  local start pulse=${ZV_PULSE:-5}
  start=$($ZV_TOOL epoch "$(zv_cli settings get CurentConexion starttime)") || return 1
  ZV_HANGUP=$(awk -v s="$start" -v up="$ZV_UP" -v min="$1" -v p="$pulse" 'BEGIN {
    t = s + 2; while (t < up + min) t += p; printf "%.1f", t }')
  zv_log "session started at $start; the link ends at $ZV_HANGUP"
}
zv_past() { awk -v t="$1" -v now="$(zv_now)" 'BEGIN { exit !(now >= t) }'; }

zv_bytes_stored_are() { [ "$(zv_zelvori_bytes)" = "$1" ]; }

# --- the end ------------------------------------------------------------------

# Everything the case started has ended: the tracked processes, and any
# process in the guest other than init, the kernel's threads and the case
# itself with what runs it.
zv_leftovers() {
  local entry pid name left=""
  for entry in "${ZV_PIDS[@]}"; do
    pid=${entry%%:*}
    name=${entry#*:}
    zv_alive "$pid" && left+=" $name($pid)"
  done
  # ps runs straight from the case's shell (no subshell of ours in the list);
  # zombies are children that have ended and not yet been waited for.
  local others table=/tmp/zv-ps.$$
  ps -eo pid=,ppid=,stat=,comm= >"$table"
  others=$(awk -v a="$$" -v b="$PPID" '
    $1 != 1 && $1 != 2 && $2 != 2 && $1 != a && $1 != b && $3 !~ /^Z/ && $4 != "ps" { print $4 "(" $1 ")" }' "$table")
  rm -f "$table"
  [ -n "$others" ] && left+=" $(echo $others)"
  if [ -n "$left" ]; then
    zv_fail "left running:$left"
    return 1
  fi
  zv_log "nothing left running"
}

# Ends what is still running (after a failure) so the leftover check and the
# guest's power-off find a quiet system.
zv_cleanup() {
  local entry
  for entry in "${ZV_PIDS[@]}"; do zv_stop_pid "${entry%%:*}"; done
  ip netns pids "$ZV_PEER_NS" 2>/dev/null | while read -r p; do zv_stop_pid "$p"; done
}

zv_dump_logs() {
  local f
  for f in zelvori.log pppd.log pppd-peer.log; do
    [ -s "$ZV_SCRATCH/$f" ] && { echo "--- $f (last lines)"; tail -n 20 "$ZV_SCRATCH/$f"; }
  done
  echo "--- invoice files"
  for f in "$ZV_INSTALL"/Facturi/*; do [ -f "$f" ] && { echo "[$f]"; cat "$f"; }; done
  echo "--- settings"
  zv_cli settings list CurentConexion 2>/dev/null
}

# zv_figures CASE KERNEL_TX KERNEL_RX [key=value...]: the final comparison.
zv_figures() {
  local case=$1 ktx=$2 krx=$3
  shift 3
  local ztx zrx extra=()
  read -r ztx zrx < <(zv_zelvori_bytes)
  local kv
  for kv in "$@"; do extra+=(--extra "$kv"); done
  $ZV_TOOL figures --case "$case" --invoices "$ZV_INSTALL/Facturi" --account ppp0 \
    --cli "$ZV_INSTALL/zelvori-cli" --home "$ZV_INSTALL" --tariff "$ZV_TARIFF" \
    --up "$ZV_UP" --down "${ZV_DOWN:-0}" \
    --zelvori-tx "$ztx" --zelvori-rx "$zrx" --kernel-tx "$ktx" --kernel-rx "$krx" \
    --byte-slack "${ZV_BYTE_SLACK:-0}" "${extra[@]}" || ZV_FAILED=1
}

# The servers and the monitor the case started, once it has what it needs.
zv_stop_helpers() {
  zv_stop_pid "${ZV_PEER_HTTP_PID:-0}"
  zv_stop_pid "${ZV_PROBE_PID:-0}"
  zv_stop_pid "${ZV_IPMON_PID:-0}"
  wait 2>/dev/null
}

zv_finish() {
  zv_leftovers
  zv_cleanup
  if [ "$ZV_FAILED" -ne 0 ]; then
    zv_dump_logs
    zv_log "FAIL"
    exit 1
  fi
  zv_log "PASS"
  exit 0
}
