#!/bin/bash
# A PPPoE profile is brought up by nmcli some 20 s before Zelvori starts on
# NetworkManager's line. Zelvori takes the connection over and must time it
# from ppp0's own up moment, not from its own start: one invoice line from
# that moment to ppp0's end, priced as `zelvori-cli price` prices it, and the
# month's bytes all that ppp0 carried, the part before Zelvori included.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../nm-lib.sh"
CASE=nm-already-up
T0=$(zv_now)

nm_setup || nm_finish
nm_profile isp "$NM_PASSWORD" || { zv_fail "cannot make the profile"; nm_finish; }
nm_zelvori_prepare isp || { zv_fail "cannot prepare Zelvori's installation"; nm_finish; }

nmcli con up isp || zv_fail "nmcli could not bring the profile up"
nm_ppp_came_up || { zv_fail "ppp0 did not come up"; nm_finish; }
# Traffic while nobody watches: it belongs to the session all the same.
zv_traffic 2 || zv_fail "no traffic over ppp0"
zv_wait 30 "the link to have been up 20 s" zv_up_for 20
zv_zelvori_start --no-settle || { zv_fail "Zelvori did not start watching"; nm_finish; }
zv_wait 20 "Zelvori to take the connection over" zv_session_open || zv_fail "no session opened for the profile"
zv_log "session: $(zv_cli settings list CurentConexion | tr '\n' ' ')"
zv_traffic 2 || zv_fail "no traffic over ppp0"
zv_plan_hangup "$(awk -v up="$ZV_UP" -v now="$(zv_now)" 'BEGIN { printf "%d", now - up + 6 }')" ||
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
nm_figures "$CASE" isp "$KTX" "$KRX" "$(zv_moments_vs_up)" \
  "case_s=$(awk -v a="$T0" -v b="$(zv_now)" 'BEGIN{printf "%.0f", b-a}')"
nm_finish
