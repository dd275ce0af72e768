#!/usr/bin/env bash
# Configures and builds into build/ (Release with assertions kept on).
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths inside the checkout are hashed relative to it, so another clone reuses the cache.
  export CCACHE_BASEDIR="$PWD"
fi
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
fi
# BUILD_JOBS lets several builds share one machine.
cmake --build build --parallel "${BUILD_JOBS:-$(nproc)}" "$@"
