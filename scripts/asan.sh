#!/usr/bin/env bash
# Builds the recording and movie-writer tests with AddressSanitizer into build-asan/ and runs them:
# among them the end of a recording that comes after the recorder is gone, which must use
# nothing of it. Extra arguments go to ctest (e.g. -R QuitThatGivesUp); a filter that matches no
# test in a folder fails. A report makes its test fail and is printed with its output.
#   ASAN_TEST_DIRS   the folders under tests/ whose tests run, separated by spaces (both when
#                    unset): camera/recording (recording_tests), platform/media (media_tests)
#   ASAN_JUNIT_DIR   when set, each folder's results are written there as JUnit XML
# Exits 1 when a test failed or a filter matched none, and 3 when the tests could not be built (a
# folder without them, or a failed build), so that a caller tells the two apart.
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A program=([camera/recording]=recording_tests [platform/media]=media_tests)
read -r -a dirs <<< "${ASAN_TEST_DIRS:-camera/recording platform/media}"
targets=()
for dir in "${dirs[@]}"; do
  if [ -z "${program[$dir]:-}" ]; then
    echo "asan: tests/$dir has no tests built with AddressSanitizer (only: ${!program[*]})" >&2
    exit 3
  fi
  targets+=("${program[$dir]}")
done
BUILD_DIR=build-asan CONFIGURE_ARGS="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-fsanitize=address \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address" \
  scripts/build.sh --target "${targets[@]}" || exit 3
export QT_QPA_PLATFORM=offscreen
status=0
for dir in "${dirs[@]}"; do
  junit=()
  [ -n "${ASAN_JUNIT_DIR:-}" ] && junit=(--output-junit "$(realpath -m "$ASAN_JUNIT_DIR")/${dir//\//-}.xml")
  ctest --test-dir "build-asan/tests/$dir" --output-on-failure --timeout 900 --no-tests=error "${junit[@]}" "$@" \
    || status=1
done
exit $status
