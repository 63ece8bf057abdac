#!/bin/bash
# The account panel and the dialer of the program, on the real NetworkManager:
# a PPPoE profile made, edited, renamed and deleted through the panel (each
# step checked with nmcli), and a profile whose password the server refuses
# dialed from the panel, which must show the wrong-password text. The steps
# run in the program's own classes (real_networkmanager_tests) against the
# NetworkManager and the PPPoE server of this guest.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../nm-lib.sh"
CASE=nm-panel
T0=$(zv_now)
TESTS=$ZV_BUILD/tests/real_networkmanager_tests
[ -x "$TESTS" ] || nm_skip "no $TESTS in the build"

nm_setup || nm_finish
nm_profile refused "not-$NM_PASSWORD" || { zv_fail "cannot make the profile"; nm_finish; }
nm_profile isp "$NM_PASSWORD" || { zv_fail "cannot make the profile"; nm_finish; }
export HOME=/tmp/zvpanel XDG_RUNTIME_DIR=/tmp/zvpanel/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
ZELVORI_REAL_NETWORKMANAGER=1 ZELVORI_REAL_NM_REFUSED_PROFILE=refused ZELVORI_REAL_NM_PROFILE=isp \
  timeout 150 "$TESTS" >"$ZV_SCRATCH/panel-tests.log" 2>&1
RC=$?
cat "$ZV_SCRATCH/panel-tests.log"
[ "$RC" -eq 0 ] || zv_fail "the panel's steps failed on the real NetworkManager (exit $RC)"
grep -q "SKIPPED" "$ZV_SCRATCH/panel-tests.log" && zv_fail "a step was skipped"
PASSED=$(sed -n 's/.*\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$ZV_SCRATCH/panel-tests.log")
REASON=$(sed -n "s/.*device (veth0): state change: config -> failed (reason '\([^']*\)'.*/\1/p" \
  "$ZV_SCRATCH/NetworkManager.log" | head -1)
nm_teardown
echo "FIGURES case=$CASE steps_passed=${PASSED:-0} refused_dial_device_reason=${REASON:-none} case_s=$(awk -v a="$T0" -v b="$(zv_now)" 'BEGIN{printf "%.0f", b-a}')"
nm_finish
