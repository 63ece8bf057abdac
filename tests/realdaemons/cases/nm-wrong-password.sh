#!/bin/bash
# Zelvori, on NetworkManager's line, dials at its start the only account it
# has: a PPPoE profile whose password the server refuses. The dial fails as
# a refused login (pppd ends with its "authentication to peer failed"
# status), Zelvori does not redial (autodial is off), opens no session and
# writes no invoice line, and stays running.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../nm-lib.sh"
CASE=nm-wrong-password
T0=$(zv_now)

nm_setup || nm_finish
nm_profile bad "not-$NM_PASSWORD" || { zv_fail "cannot make the profile"; nm_finish; }
nm_zelvori_prepare bad || { zv_fail "cannot prepare Zelvori's installation"; nm_finish; }
for kv in cc=true last=0 autodial=false; do
  zv_cli settings set Startup "${kv%%=*}" "${kv#*=}" || zv_fail "cannot set $kv"
done
zv_zelvori_start --no-settle || { zv_fail "Zelvori did not start watching"; nm_finish; }

nm_attempts() { grep -c "Activation: starting connection 'bad'" "$ZV_SCRATCH/NetworkManager.log"; }
nm_failed() { grep -q "Activation: failed for connection 'bad'" "$ZV_SCRATCH/NetworkManager.log"; }
zv_wait 60 "Zelvori's dial to fail" nm_failed || zv_fail "Zelvori did not dial, or the dial did not fail"
# The refusal is the server's: its pppd says it refused the login. The
# client's pppd then ends with 19 (authentication to the peer failed) or, when
# the PPPoE session's end reaches it first, 16 (hang-up); NetworkManager says
# so in one of two ways, depending on whether pppd's last report or its exit
# reaches it first (device reason 13 or 14).
grep -q "Peer .* failed CHAP authentication" "$ZV_SCRATCH/server-pppd.log" ||
  zv_fail "the server did not refuse the login"
PPPD_EXIT=$(sed -n -e "s/.*kill child process 'pppd'.*terminated normally with status \([0-9]*\).*/\1/p" \
  -e "s/.*ppp-manager: pppd pid [0-9]* exited with error \([0-9]*\).*/\1/p" "$ZV_SCRATCH/NetworkManager.log" | head -1)
case "$PPPD_EXIT" in
  19 | 16) ;;
  *) zv_fail "pppd ended with status ${PPPD_EXIT:-none}, not 19 or 16 (refused login)" ;;
esac
REASON=$(sed -n "s/.*device (veth0): state change: config -> failed (reason '\([^']*\)'.*/\1/p" \
  "$ZV_SCRATCH/NetworkManager.log" | head -1)
zv_log "veth0 failed with reason ${REASON:-?}"
zv_wait 15 "veth0 to be disconnected again" nm_dev_state_is veth0 disconnected ||
  zv_fail "veth0 stayed $(nm_dev_state veth0)"

# Nothing may follow the failure: no second dial, no session, no line. Each
# is watched for ten seconds, the time a redial would take to show.
zv_wait 10 "a second dial (none expected)" bash -c "[ \$(grep -c \"Activation: starting connection 'bad'\" $ZV_SCRATCH/NetworkManager.log) -gt 1 ]" &&
  zv_fail "Zelvori dialed again with autodial off"
zv_wait 5 "an invoice line (none expected)" zv_has_invoice_line && zv_fail "an invoice line was written: $(zv_invoice_lines)"
zv_session_closed || zv_fail "a session is open: $(zv_cli settings list CurentConexion | tr '\n' ' ')"
zv_alive "$ZV_ZELVORI_PID" || zv_fail "Zelvori ended"
ALIVE=$(zv_alive "$ZV_ZELVORI_PID" && echo yes || echo no)
ATTEMPTS=$(nm_attempts)
# What Label26 shows ("User sau parola incorecta!") is not readable from
# outside an offscreen Qt program; the reason NetworkManager gave is.

zv_zelvori_stop
nm_teardown
LINES=$(zv_invoice_lines | grep -c .)
echo "FIGURES case=$CASE lines=$LINES dials=$ATTEMPTS pppd_exit=${PPPD_EXIT:-none} device_reason=${REASON:-none} zelvori_alive=$ALIVE case_s=$(awk -v a="$T0" -v b="$(zv_now)" 'BEGIN{printf "%.0f", b-a}')"
[ "$LINES" -eq 0 ] || zv_fail "$LINES invoice lines"
nm_finish
