#!/usr/bin/env bash
# Builds the program, capture and snapshot tests with ThreadSanitizer into build-tsan/ and runs them.
# Extra arguments go to ctest (e.g. -R BouncingCamera). Reports of races whose top frame lies in
# a library built without the sanitizer are left out (scripts/tsan-suppressions.txt says which).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=build-tsan CONFIGURE_ARGS="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-fsanitize=thread \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread" \
  scripts/build.sh --target app_tests camera_tests camera_snapshot_tests
# A report makes its test fail (exit code 66) and is printed with its output.
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan-suppressions.txt halt_on_error=0 exitcode=66 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
status=0
for dir in app camera camera/snapshot; do
  ctest --test-dir "build-tsan/tests/$dir" --output-on-failure --timeout 900 "$@" || status=1
done
exit $status
