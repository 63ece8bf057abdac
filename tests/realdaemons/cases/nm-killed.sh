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

nm_watched_session 2
zv_wait 30 "the link to have been up 15 s" zv_up_for 15
zv_kill_and_restart nm_finish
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
