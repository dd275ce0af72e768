#!/usr/bin/env bash
# Builds the recording and movie-writer tests with AddressSanitizer into build-asan/ and runs them:
# among them the end of a recording that comes after the recorder is gone, which must use
# nothing of it. Extra arguments go to ctest (e.g. -R QuitThatGivesUp). A report makes its test
# fail and is printed with its output.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=build-asan CONFIGURE_ARGS="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-fsanitize=address \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address" \
  scripts/build.sh --target recording_tests media_tests
export QT_QPA_PLATFORM=offscreen
status=0
for dir in camera/recording platform/media; do
  ctest --test-dir "build-asan/tests/$dir" --output-on-failure --timeout 900 "$@" || status=1
done
exit $status
