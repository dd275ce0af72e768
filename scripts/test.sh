#!/usr/bin/env bash
# Sets up, builds and runs every test headless. The last line says how many tests ran and passed
# in each step, or which step failed before its tests could run; the status fails then, and when
# any test failed or did not run for an error, or a step found no test.
set -euo pipefail
cd "$(dirname "$0")/.."
# Ends the script at a step the tests cannot run without, its failure the last line.
failed_before_the_tests() {
  echo "Tests: $1 failed"
  exit "$2"
}
scripts/setup.sh || failed_before_the_tests "the set-up" $?
scripts/build.sh || failed_before_the_tests "the build" $?
export QT_QPA_PLATFORM=offscreen
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
status=0
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300 --no-tests=error \
  --output-junit "$results/tests.xml" || status=1
# When a quit gives up on a slow disk, the end of a recording outlives the recorder: these tests
# run again under AddressSanitizer, which fails them on any use of what the recorder freed.
asan_status=0
ASAN_TEST_DIRS=camera/recording ASAN_JUNIT_DIR="$results/asan" scripts/asan.sh -R 'GivesUp|WaitThatEnds|SlowStick' \
  || asan_status=$?
[ "$asan_status" -eq 0 ] || status=1

# "<passed> of <ran> passed" over ctest's JUnit files, and how many listed tests did not run
# (skipped, disabled, or not found). A test case is one element on a line of its own; what a
# test printed is escaped inside it.
counts() {
  local listed=0 ran=0 passed=0 file
  for file in "$@"; do
    [ -f "$file" ] || continue
    listed=$((listed + $(grep -c '^[[:space:]]*<testcase ' "$file" || true)))
    ran=$((ran + $(grep -c '^[[:space:]]*<testcase .* status="\(run\|fail\)"' "$file" || true)))
    passed=$((passed + $(grep -c '^[[:space:]]*<testcase .* status="run"' "$file" || true)))
  done
  printf '%d of %d passed' "$passed" "$ran"
  if [ "$listed" -gt "$ran" ]; then printf ', %d did not run' $((listed - ran)); fi
}
case $asan_status in
  0 | 1) asan=$(counts "$results"/asan/*.xml) ;;
  3) asan="its build failed" ;;
  *) asan="it failed with status $asan_status" ;;
esac
echo "Tests: $(counts "$results/tests.xml"); under AddressSanitizer: $asan"
exit $status
