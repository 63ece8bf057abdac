#!/bin/bash
# The telephone button on a real screen (Xvfb in the guest): with "direct"
# on, a click on it dials the last account, a PPPoE profile of the real
# NetworkManager; a second click hangs up. One invoice line from ppp0's up
# moment, priced as `zelvori-cli price` prices it, the month's bytes those of
# ppp0. Before it, the same button on a profile whose password the server
# refuses: the strip says so. Screenshots of both land in the scratch folder.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../nm-lib.sh"
CASE=nm-telephone-button
T0=$(zv_now)
for p in Xvfb xdotool import; do command -v "$p" >/dev/null || nm_skip "$p is not installed"; done

nm_setup || nm_finish
nm_profile isp "$NM_PASSWORD" || { zv_fail "cannot make the profile"; nm_finish; }
nm_profile bad "not-$NM_PASSWORD" || { zv_fail "cannot make the profile"; nm_finish; }
nm_zelvori_prepare isp || { zv_fail "cannot prepare Zelvori's installation"; nm_finish; }
zv_cli settings set conturi bad "$ZV_TARIFF"

Xvfb :7 -screen 0 1024x600x24 -nolisten tcp >"$ZV_SCRATCH/xvfb.log" 2>&1 &
XVFB_PID=$!
zv_track "$XVFB_PID" "Xvfb"
export DISPLAY=:7
zv_wait 20 "the X server" xdpyinfo
export QT_QPA_PLATFORM=xcb
# The accounts are listed by name: "bad" first, then "isp".
account_index() { zv_cli line 2>/dev/null | awk '/^  [^ ]+  pppoe$/ { print $1 }' | grep -nx "$1" | cut -d: -f1; }
strip() { xdotool search --onlyvisible --name "^Zelvori$" 2>/dev/null | head -1; }
click_telephone() { xdotool mousemove --window "$(strip)" 18 18 click 1; }
shot() { import -window root "$ZV_SCRATCH/$1.png" 2>/dev/null; }

# The strip stays through the session (no mini window in its place).
zv_cli settings set Startup direct true
zv_cli settings set Startup showonconect false
zv_cli settings set Startup last "$(( $(account_index bad) - 1 ))"
zv_zelvori_start || { zv_fail "Zelvori did not start"; nm_finish; }
zv_wait 20 "the strip on the screen" strip || { zv_fail "no strip on the screen"; nm_finish; }
click_telephone
refused() { grep -q "Activation: failed for connection 'bad'" "$ZV_SCRATCH/NetworkManager.log"; }
zv_wait 60 "the refused dial to fail" refused || zv_fail "the dial of the refused profile did not fail"
# The strip's text can be seen, not read: the screenshot is for a person;
# the text itself is checked by the panel's case.
sleep 1  # the strip repaints on its next second; this only times the picture
shot refused
zv_session_closed || zv_fail "a session opened for the refused profile"
zv_zelvori_stop

zv_cli settings set Startup last "$(( $(account_index isp) - 1 ))"
zv_zelvori_start || { zv_fail "Zelvori did not start again"; nm_finish; }
zv_wait 20 "the strip on the screen" strip || { zv_fail "no strip on the screen"; nm_finish; }
click_telephone
nm_ppp_came_up || { zv_fail "the telephone button did not bring ppp0 up"; nm_finish; }
zv_wait 20 "Zelvori to open a session" zv_session_open || zv_fail "no session opened"
zv_traffic 4 || zv_fail "no traffic over ppp0"
# The link ends two seconds into one of the session's pulses: a line's stop
# is cut to the second, and an end in a pulse's first fraction of a second
# would be a pulse the live sum paid and the line's own times do not show.
zv_plan_hangup 20 || zv_fail "no session start recorded"
zv_wait 40 "the moment to hang up" zv_past "$ZV_HANGUP"
shot connected
read -r KTX KRX < <(zv_kernel_bytes)
ZV_BYTE_SLACK=200
zv_wait 10 "Zelvori to store the link's counters" zv_bytes_stored_are "$KTX $KRX" ||
  zv_log "stored $(zv_zelvori_bytes), kernel $KTX $KRX"
click_telephone
nm_ppp_went || zv_fail "the telephone button did not take ppp0 down"
zv_wait 15 "the invoice line" zv_has_invoice_line || zv_fail "no invoice line written"
zv_wait 10 "Zelvori to close the session" zv_session_closed || zv_fail "the session stayed open"
shot hung-up
zv_log "invoice: $(zv_invoice_lines)"

zv_zelvori_stop
zv_stop_pid "$XVFB_PID"
nm_teardown
nm_figures "$CASE" isp "$KTX" "$KRX" "$(zv_moments_vs_up)" "case_s=$(awk -v a="$T0" -v b="$(zv_now)" 'BEGIN{printf "%.0f", b-a}')"
nm_finish
