#!/bin/bash
# Zelvori, on NetworkManager's line, dials its account at its own start and
# hangs up by itself on a scheduled disconnect 25 s into the session: one
# invoice line, marked as the automatic disconnect's, from ppp0's up moment,
# priced as `zelvori-cli price` prices those times, and the month's bytes are
# the kernel's counters of ppp0.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../nm-lib.sh"
CASE=nm-dial-at-start
T0=$(zv_now)

nm_setup || nm_finish
nm_profile isp "$NM_PASSWORD" || { zv_fail "cannot make the profile"; nm_finish; }
nm_zelvori_prepare isp || { zv_fail "cannot prepare Zelvori's installation"; nm_finish; }
# Dial the first (only) account at start; a duration stop, remembered from
# the last run, armed again at this start.
for kv in cc=true last=0 autodial=false remember=true temporizare=true \
          tiptemporizare=cronometru timpstop=0:00:25 autoclose=false; do
  zv_cli settings set --force Startup "${kv%%=*}" "${kv#*=}" || zv_fail "cannot set $kv"
done
zv_zelvori_start --no-settle || { zv_fail "Zelvori did not start watching"; nm_finish; }
nm_ppp_came_up || { zv_fail "Zelvori's dial did not bring ppp0 up"; nm_finish; }
zv_wait 20 "Zelvori to open a session" zv_session_open || zv_fail "no session opened"
zv_traffic 4 || zv_fail "no traffic over ppp0"
# The stop hangs up through NetworkManager: the profile goes down by itself.
zv_wait 60 "the scheduled disconnect to take the profile down" bash -c '! nmcli -t -f NAME con show --active | grep -qx isp' ||
  zv_fail "the profile stayed up past its scheduled disconnect"
read -r KTX KRX < <(zv_kernel_bytes 2>/dev/null || echo "0 0")
# The counters of ppp0 just before it went, from the last record Zelvori made
# and the kernel's last word (NetworkManager's pppd logs it as it ends).
KTX=$(sed -n 's/^Sent \([0-9]*\) bytes, received \([0-9]*\) bytes\./\1/p' "$ZV_SCRATCH/NetworkManager.log" | tail -1)
KRX=$(sed -n 's/^Sent \([0-9]*\) bytes, received \([0-9]*\) bytes\./\2/p' "$ZV_SCRATCH/NetworkManager.log" | tail -1)
nm_ppp_went || zv_fail "ppp0 did not go away"
zv_wait 15 "the invoice line" zv_has_invoice_line || zv_fail "no invoice line written"
zv_wait 10 "Zelvori to close the session" zv_session_closed || zv_fail "the session stayed open"
LINE=$(zv_invoice_lines)
zv_log "invoice: $LINE"
case "$LINE" in *"(deconectarea automata)"*) ;; *) zv_fail "the line does not name the automatic disconnect" ;; esac
ATTEMPTS=$(grep -c "Activation: starting connection 'isp'" "$ZV_SCRATCH/NetworkManager.log")
[ "$ATTEMPTS" -eq 1 ] || zv_fail "NetworkManager was asked $ATTEMPTS times to activate the profile"
# pppd's last figures count the link's whole life; the last record Zelvori
# made comes up to two seconds before the end.
ZV_BYTE_SLACK=400

zv_zelvori_stop
nm_teardown
nm_figures "$CASE" isp "${KTX:-0}" "${KRX:-0}" "$(zv_moments_vs_up)" "dials=$ATTEMPTS" "case_s=$(awk -v a="$T0" -v b="$(zv_now)" 'BEGIN{printf "%.0f", b-a}')"
nm_finish
