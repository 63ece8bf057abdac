#!/bin/bash
# Zelvori runs on NetworkManager's line while a PPPoE profile is brought up
# by nmcli, carries traffic for about twenty seconds and is taken down by
# nmcli. One invoice line for the profile, from ppp0's up moment to its end,
# priced as `zelvori-cli price` prices those times, and the month's bytes
# are the kernel's counters of ppp0.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../nm-lib.sh"
CASE=nm-nmcli
T0=$(zv_now)

nm_setup || nm_finish
nm_profile isp "$NM_PASSWORD" || { zv_fail "cannot make the profile"; nm_finish; }
nm_zelvori_prepare isp || { zv_fail "cannot prepare Zelvori's installation"; nm_finish; }
zv_zelvori_start || { zv_fail "Zelvori did not start watching"; nm_finish; }
zv_log "Zelvori lists: $(zv_cli line 2>&1 | tr '\n' ' ')"

nmcli con up isp || zv_fail "nmcli could not bring the profile up"
nm_ppp_came_up || { zv_fail "ppp0 did not come up"; nm_finish; }
zv_wait 15 "Zelvori to open a session" zv_session_open || zv_fail "no session opened for the profile"
zv_log "session: $(zv_cli settings list CurentConexion | tr '\n' ' ')"
zv_traffic 4 || zv_fail "no traffic over ppp0"
# The link ends two seconds into one of the session's pulses: a line's stop
# is cut to the second, and an end in a pulse's first fraction of a second
# would be a pulse the live sum paid and the line's own times do not show.
zv_plan_hangup 20 || zv_fail "no session start recorded"
zv_wait 40 "the moment to hang up" zv_past "$ZV_HANGUP"
read -r KTX KRX < <(zv_kernel_bytes)
# NetworkManager's line counts the link's bytes as the kernel does; the
# server's echo requests keep coming, so allow for those of a few seconds.
ZV_BYTE_SLACK=200
zv_wait 10 "Zelvori to store the link's counters" zv_bytes_stored_are "$KTX $KRX" ||
  zv_log "stored $(zv_zelvori_bytes), kernel $KTX $KRX"
nmcli con down isp || zv_fail "nmcli could not take the profile down"
nm_ppp_went || zv_fail "ppp0 did not go away"
zv_wait 15 "the invoice line" zv_has_invoice_line || zv_fail "no invoice line written"
zv_wait 10 "Zelvori to close the session" zv_session_closed || zv_fail "the session stayed open"
zv_log "invoice: $(zv_invoice_lines)"

zv_zelvori_stop
nm_teardown
nm_figures "$CASE" isp "$KTX" "$KRX" "$(zv_moments_vs_up)" "case_s=$(awk -v a="$T0" -v b="$(zv_now)" 'BEGIN{printf "%.0f", b-a}')"
nm_finish
