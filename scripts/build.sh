#!/usr/bin/env bash
# Configures and builds into build/ (Release with assertions kept on). Arguments go to
# `cmake --build` (e.g. --target app_tests).
#   BUILD_JOBS       compile jobs at once (all cores when unset), so several builds can share one machine
#   BUILD_DIR        another build folder than build/
#   CONFIGURE_ARGS   further CMake settings for a new build folder, separated by spaces
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${BUILD_DIR:-build}"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths inside the checkout are hashed relative to it, so another clone reuses the cache.
  export CCACHE_BASEDIR="$PWD"
fi
read -r -a configure <<< "${CONFIGURE_ARGS:-}"
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "${configure[@]}"
fi
cmake --build "$dir" --parallel "${BUILD_JOBS:-$(nproc)}" "$@"
