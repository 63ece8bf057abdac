#!/bin/bash
# Zelvori on NetworkManager's line is timing a PPPoE session when it is
# killed (SIGKILL: nothing of the session is ended or written) and started
# again while the connection is still up; nmcli takes the profile down some
# 15 s later. The session is one: one invoice line, from ppp0's up moment to
# its end, priced as `zelvori-cli price` prices it, the bytes counted once.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../nm-lib.sh"
CASE=nm-killed
T0=$(zv_now)

nm_setup || nm_finish
nm_profile isp "$NM_PASSWORD" || { zv_fail "cannot make the profile"; nm_finish; }
nm_zelvori_prepare isp || { zv_fail "cannot prepare Zelvori's installation"; nm_finish; }
zv_zelvori_start || { zv_fail "Zelvori did not start watching"; nm_finish; }

nmcli con up isp || zv_fail "nmcli could not bring the profile up"
nm_ppp_came_up || { zv_fail "ppp0 did not come up"; nm_finish; }
zv_wait 15 "Zelvori to open a session" zv_session_open || zv_fail "no session opened for the profile"
zv_traffic 2 || zv_fail "no traffic over ppp0"
FIRST_START=$(zv_cli settings get CurentConexion starttime)
zv_wait 30 "the link to have been up 15 s" zv_up_for 15
zv_log "killing Zelvori $ZV_ZELVORI_PID"
kill -KILL "$ZV_ZELVORI_PID"
zv_wait 5 "the killed Zelvori to be gone" zv_gone "$ZV_ZELVORI_PID" || zv_fail "SIGKILL did not end Zelvori"
wait "$ZV_ZELVORI_PID" 2>/dev/null
zv_wait 10 "the killed Zelvori's Kestrany to end" zv_no_process Kestrany || zv_fail "Kestrany outlived its Zelvori"
zv_zelvori_start --no-settle || { zv_fail "Zelvori did not start again"; nm_finish; }
zv_wait 20 "the new Zelvori to take the connection over" zv_session_open || zv_fail "no session after the restart"
SECOND_START=$(zv_cli settings get CurentConexion starttime)
zv_traffic 2 || zv_fail "no traffic over ppp0"
zv_plan_hangup "$(awk -v up="$ZV_UP" -v now="$(zv_now)" 'BEGIN { printf "%d", now - up + 10 }')" ||
  zv_fail "no session start recorded"
zv_wait 40 "the moment to hang up" zv_past "$ZV_HANGUP"
read -r KTX KRX < <(zv_kernel_bytes)
ZV_BYTE_SLACK=200
nmcli con down isp || zv_fail "nmcli could not take the profile down"
nm_ppp_went || zv_fail "ppp0 did not go away"
zv_wait 15 "the invoice line" zv_has_invoice_line || zv_fail "no invoice line written"
zv_wait 10 "Zelvori to close the session" zv_session_closed || zv_fail "the session stayed open"

zv_zelvori_stop
nm_teardown
nm_figures "$CASE" isp "$KTX" "$KRX" "record_start_before_kill=${FIRST_START// /_}" \
  "record_start_after_restart=${SECOND_START// /_}" "$(zv_moments_vs_up)" \
  "case_s=$(awk -v a="$T0" -v b="$(zv_now)" 'BEGIN{printf "%.0f", b-a}')"
nm_finish
