#!/bin/bash
# NetworkManager is stopped (TERM) while a PPPoE session Zelvori times is up,
# and started again. NetworkManager leaves pppd and ppp0 up when it goes (it
# takes ppp0's IPv4 address with it) and the new one does not take the
# connection back. Zelvori must stay running, keep timing the session while
# ppp0 is up, and write one line when ppp0 goes, here when pppd is ended.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../nm-lib.sh"
CASE=nm-restart
T0=$(zv_now)

nm_watched_session 3
PPPD=$(nm_client_pppd)
[ -n "$PPPD" ] || { zv_fail "no pppd of NetworkManager's"; nm_finish; }

# The month's bytes Zelvori holds, against the kernel's, at each step: for
# the reader of a run whose totals come out wrong.
nm_bytes_note() { zv_log "$1: Zelvori holds $(zv_zelvori_bytes), the kernel counts $(zv_kernel_bytes)"; }
zv_wait 10 "Zelvori to store the link's counters" zv_bytes_stored_are "$(zv_kernel_bytes)"
nm_bytes_note "before NetworkManager stops"
zv_log "stopping NetworkManager"
nm_stop
nm_bytes_note "NetworkManager stopped"
zv_alive "$PPPD" || zv_fail "pppd ended with NetworkManager"
zv_link_is_up ppp0 || zv_fail "ppp0 went down with NetworkManager"
nm_start || { zv_fail "NetworkManager did not start again"; nm_finish; }
T_RESTART=$(zv_now)
nm_bytes_note "NetworkManager started again"
zv_log "NetworkManager started again; it lists: $(nmcli -t device | tr '\n' ' ')"
nm_con_active isp && zv_log "the new NetworkManager took the connection back"

# Still timed: the session's elapsed time keeps growing past the restart.
timespend_s() {
  local t; t=$(zv_cli settings get CurentConexion timespend 2>/dev/null) || return 1
  awk -F: '{ print $1 * 3600 + $2 * 60 + $3 }' <<<"$t"
}
past_restart() {
  local s; s=$(timespend_s) || return 1
  zv_alive "$ZV_ZELVORI_PID" && zv_session_open &&
    awk -v s="$s" -v up="$ZV_UP" -v r="$T_RESTART" 'BEGIN { exit !(up + s >= r + 5) }'
}
zv_wait 30 "the session to be timed 5 s past the restart" past_restart ||
  zv_fail "the session was not timed on after the restart (alive: $(zv_alive "$ZV_ZELVORI_PID" && echo yes || echo no), $(zv_cli settings list CurentConexion | tr '\n' ' '))"
zv_alive "$ZV_ZELVORI_PID" || zv_fail "Zelvori ended after NetworkManager's restart"
# The link ends two seconds into one of the session's pulses: a line's stop
# is cut to the second, and an end in a pulse's first fraction of a second
# would be a pulse the live sum paid and the line's own times do not show.
zv_plan_hangup 25 || zv_fail "no session start recorded"
zv_wait 40 "the moment to hang up" zv_past "$ZV_HANGUP"

nm_bytes_note "before pppd ends"
read -r KTX KRX < <(zv_kernel_bytes)
# Without its address the link carries only the server's echo requests.
ZV_BYTE_SLACK=200
zv_log "ending pppd $PPPD"
kill -TERM "$PPPD"
nm_ppp_went || zv_fail "ppp0 did not go away"
zv_wait 15 "the invoice line" zv_has_invoice_line || zv_fail "no invoice line written"
zv_wait 10 "Zelvori to close the session" zv_session_closed || zv_fail "the session stayed open"
zv_log "invoice: $(zv_invoice_lines)"
ALIVE=$(zv_alive "$ZV_ZELVORI_PID" && echo yes || echo no)

zv_zelvori_stop
nm_teardown
nm_figures "$CASE" isp "$KTX" "$KRX" "$(zv_moments_vs_up)" "zelvori_alive=$ALIVE" \
  "case_s=$(awk -v a="$T0" -v b="$(zv_now)" 'BEGIN{printf "%.0f", b-a}')"
nm_finish
