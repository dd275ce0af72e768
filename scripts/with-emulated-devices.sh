#!/usr/bin/env bash
# Runs COMMAND [ARGS...] with the emulated USB document camera in place of the machine's
# cameras: a library preloaded into the command answers its calls on /dev/video* and on the
# camera's sysfs entries (no root, no kernel module). The camera's picture is
# VISUALIZER_EMULATED_FRAMES when set (an MJPEG stream file, as `ffmpeg -f mjpeg` writes it),
# served in a loop at VISUALIZER_EMULATED_FRAME_RATE frames per second (30 when unset).
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
library="$root/build/tests/support/emulated/libvz_emulated_devices.so"
if [ ! -f "$library" ]; then
  echo "with-emulated-devices: $library is missing; build it with: scripts/build.sh --target vz_emulated_devices" >&2
  exit 1
fi
export LD_PRELOAD="$library${LD_PRELOAD:+:$LD_PRELOAD}"
exec "$@"
