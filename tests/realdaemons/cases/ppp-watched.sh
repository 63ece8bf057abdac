#!/bin/bash
# Zelvori is running when pppd brings ppp0 up; the link carries traffic for
# about half a minute and goes down. One invoice line, from the link's up
# moment to its down moment, priced as `zelvori-cli price` prices those two
# times, and the month's bytes are the kernel's counters of the link.
source "$(dirname "$0")/../lib.sh"
CASE=ppp-watched

zv_peer_ns || { zv_fail "no network namespace for the peer"; zv_finish; }
zv_ip_monitor
zv_peer_http
zv_zelvori_prepare || { zv_fail "cannot prepare Zelvori's installation"; zv_finish; }
zv_zelvori_start || { zv_fail "Zelvori did not start watching"; zv_finish; }

zv_ppp_up || { zv_fail "ppp0 did not come up"; zv_finish; }
zv_wait 15 "Zelvori to open a session for ppp0" zv_session_open || zv_fail "no session opened for ppp0"
zv_traffic 4 || zv_fail "no traffic over ppp0"
# Up about 30 s in all; the last seconds are quiet, so Zelvori's last
# reading of the counters is the kernel's final figure.
zv_plan_hangup 27 || zv_fail "no session start recorded"
zv_wait 20 "the link to have been up 20 s" zv_up_for 20
read -r KTX KRX < <(zv_kernel_bytes)
zv_wait 10 "Zelvori to store the link's counters" zv_bytes_stored_are "$KTX $KRX"
zv_wait 40 "the moment to hang up" zv_past "$ZV_HANGUP"
read -r KTX KRX < <(zv_kernel_bytes)
zv_ppp_down || zv_fail "ppp0 did not go down"
zv_wait 15 "the invoice line" zv_has_invoice_line || zv_fail "no invoice line written"
zv_wait 10 "Zelvori to close the session" zv_session_closed

zv_zelvori_stop
zv_stop_helpers
zv_figures "$CASE" "$KTX" "$KRX" "$(zv_moments_vs_up)"
zv_finish
