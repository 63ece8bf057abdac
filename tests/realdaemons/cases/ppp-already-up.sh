#!/bin/bash
# pppd brings ppp0 up some 20 s before Zelvori starts. Zelvori takes the link
# over and must time it from the link's own up moment, which the kernel
# keeps on the link's address, not from its own start: one invoice line from
# the link's up moment, priced as `zelvori-cli price` prices it, and the
# month's bytes are all the link carried, the part before Zelvori included.
source "$(dirname "$0")/../lib.sh"
CASE=ppp-already-up

zv_peer_ns || { zv_fail "no network namespace for the peer"; zv_finish; }
zv_ip_monitor
zv_peer_http
zv_zelvori_prepare || { zv_fail "cannot prepare Zelvori's installation"; zv_finish; }

zv_ppp_up || { zv_fail "ppp0 did not come up"; zv_finish; }
# Traffic while nobody watches: it belongs to the session all the same.
zv_traffic 2 || zv_fail "no traffic over ppp0"
zv_wait 30 "the link to have been up 20 s" zv_up_for 20
zv_zelvori_start --no-settle || { zv_fail "Zelvori did not start watching"; zv_finish; }
zv_wait 20 "Zelvori to take the link over" zv_session_open || zv_fail "no session opened for ppp0"
zv_traffic 2 || zv_fail "no traffic over ppp0"
zv_plan_hangup "$(awk -v up="$ZV_UP" -v now="$(zv_now)" 'BEGIN { printf "%d", now - up + 6 }')" ||
  zv_fail "no session start recorded"
zv_wait 40 "the moment to hang up" zv_past "$ZV_HANGUP"
read -r KTX KRX < <(zv_kernel_bytes)
zv_ppp_down || zv_fail "ppp0 did not go down"
zv_wait 15 "the invoice line" zv_has_invoice_line || zv_fail "no invoice line written"
zv_wait 10 "Zelvori to close the session" zv_session_closed

zv_zelvori_stop
zv_stop_helpers
zv_figures "$CASE" "$KTX" "$KRX" "$(zv_moments_vs_up)"
zv_finish
