#!/usr/bin/env bash
# Sets up, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300
# When a quit gives up on a slow disk, the end of a recording outlives the recorder: these tests
# run again under AddressSanitizer, which fails them on any use of what the recorder freed.
scripts/asan.sh -R 'GivesUp|WaitThatEnds|SlowStick'
