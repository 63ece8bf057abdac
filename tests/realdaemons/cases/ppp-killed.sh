#!/bin/bash
# Zelvori is watching when ppp0 comes up; some 15 s into the session it is
# killed (SIGKILL: nothing of the session is ended or written) and started
# again while the link is still up; the link goes down some 15 s later. The
# session is one: one invoice line, from the link's up moment to its down
# moment, priced as `zelvori-cli price` prices it, and the month's bytes
# counted once.
source "$(dirname "$0")/../lib.sh"
CASE=ppp-killed

zv_peer_ns || { zv_fail "no network namespace for the peer"; zv_finish; }
zv_ip_monitor
zv_peer_http
zv_zelvori_prepare || { zv_fail "cannot prepare Zelvori's installation"; zv_finish; }
zv_zelvori_start || { zv_fail "Zelvori did not start watching"; zv_finish; }

zv_ppp_up || { zv_fail "ppp0 did not come up"; zv_finish; }
zv_wait 15 "Zelvori to open a session for ppp0" zv_session_open || zv_fail "no session opened for ppp0"
zv_traffic 2 || zv_fail "no traffic over ppp0"
zv_wait 30 "the link to have been up 15 s" zv_up_for 15
zv_kill_and_restart zv_finish
zv_traffic 2 || zv_fail "no traffic over ppp0"
zv_plan_hangup "$(awk -v up="$ZV_UP" -v now="$(zv_now)" 'BEGIN { printf "%d", now - up + 10 }')" ||
  zv_fail "no session start recorded"
zv_wait 40 "the moment to hang up" zv_past "$ZV_HANGUP"
read -r KTX KRX < <(zv_kernel_bytes)
zv_ppp_down || zv_fail "ppp0 did not go down"
zv_wait 15 "the invoice line" zv_has_invoice_line || zv_fail "no invoice line written"
zv_wait 10 "Zelvori to close the session" zv_session_closed

zv_zelvori_stop
zv_stop_helpers
zv_figures "$CASE" "$KTX" "$KRX" "record_start_before_kill=${FIRST_START// /_}" \
  "record_start_after_restart=${SECOND_START// /_}" "$(zv_moments_vs_up)"
zv_finish
