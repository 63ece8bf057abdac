#!/usr/bin/env bash
# Starts Zelvori from the installation folder of the build (./run calls this
# once everything is built and a display is there), with linesim holding a
# demo account bound to a tariff.
set -euo pipefail
cd "$(dirname "$0")/.."
home=build/Zelvori

if [ -x "$home/linesim" ]; then
  # linesim starts itself on the first request. The demo account is added
  # once; its password goes in on standard input, never on the command line.
  if ! "$home/linesim" accounts 2>/dev/null | grep -q $'^Demo\t'; then
    "$home/linesim" add Demo --number 0888 --user demo --password-file - <<<'demo' >/dev/null
  fi
  if [ -x "$home/zelvori-cli" ]; then
    "$home/zelvori-cli" settings set conturi Demo '$Romtelecom_normal.txt' >/dev/null
  fi
fi

# The demo is the simulated line's, even on a machine with NetworkManager.
export ZELVORI_LINE="${ZELVORI_LINE:-linesim}"
exec "$home/Zelvori" "$@"
