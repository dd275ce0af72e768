#!/usr/bin/env bash
# Sets up, builds and starts the program. With no camera plugged in it runs on the simulated devices.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh --target visualizer
args=("$@")
if ! compgen -G "/dev/video*" >/dev/null; then
  args=(--simulated-devices "${args[@]}")
fi
exec build/src/visualizer "${args[@]}"
