#!/bin/bash
# NetworkManager is killed (SIGKILL, no word on the bus) while a PPPoE session
# Zelvori times is up; pppd and ppp0 stay. Then the server ends the session
# and ppp0 goes, with no NetworkManager to tell of it. Zelvori must write one
# line for the session, ending when ppp0 went, and stay running.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../nm-lib.sh"
CASE=nm-gone
T0=$(zv_now)

nm_watched_session 3
PPPD=$(nm_client_pppd)
zv_log "killing NetworkManager $NM_PID"
kill -KILL "$NM_PID"
zv_wait 5 "NetworkManager to be gone" zv_gone "$NM_PID" || zv_fail "SIGKILL did not end NetworkManager"
wait "$NM_PID" 2>/dev/null
zv_alive "$PPPD" || zv_fail "pppd ended with NetworkManager"
ADDR_AFTER=$(zv_ifup ppp0 && echo kept || echo lost)
zv_log "ppp0's address after NetworkManager's death: $ADDR_AFTER"
zv_plan_hangup "$(awk -v up="$ZV_UP" -v now="$(zv_now)" 'BEGIN { printf "%d", now - up + 8 }')" ||
  zv_fail "no session start recorded"
zv_wait 40 "the moment to hang up" zv_past "$ZV_HANGUP"
read -r KTX KRX < <(zv_kernel_bytes)
ZV_BYTE_SLACK=200
# The server hangs up: its pppd says so to ours, which ends and takes ppp0.
for p in $(nm_isp_pppds); do kill -TERM "$p"; done
nm_ppp_went || zv_fail "ppp0 did not go away"
zv_wait 15 "the invoice line" zv_has_invoice_line || zv_fail "no invoice line written"
zv_wait 10 "Zelvori to close the session" zv_session_closed || zv_fail "the session stayed open"
ALIVE=$(zv_alive "$ZV_ZELVORI_PID" && echo yes || echo no)
[ "$ALIVE" = yes ] || zv_fail "Zelvori ended"

zv_zelvori_stop
nm_teardown
nm_figures "$CASE" isp "$KTX" "$KRX" "$(zv_moments_vs_up)" "addr_after_nm_kill=$ADDR_AFTER" \
  "zelvori_alive=$ALIVE" "case_s=$(awk -v a="$T0" -v b="$(zv_now)" 'BEGIN{printf "%.0f", b-a}')"
nm_finish
