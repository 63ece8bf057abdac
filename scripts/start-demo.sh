#!/usr/bin/env bash
# Starts Zelvori from the installation folder of the build (./run calls this
# once everything is built and a display is there).
set -euo pipefail
cd "$(dirname "$0")/.."
home=build/Zelvori

if [ -x "$home/linesim" ]; then
  # The demo account on the simulated line goes here, once linesim and the
  # tariff binding are joined:
  #   "$home/linesim" add NAME --number N --user U --password-file F
  :
fi

exec "$home/Zelvori" "$@"
