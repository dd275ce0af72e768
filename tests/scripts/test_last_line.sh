#!/usr/bin/env bash
# scripts/test.sh's last line and status, for each way its steps can end: a copy of it runs in a
# folder of its own, beside set-up, build and AddressSanitizer scripts and a ctest that only do
# what each case tells them (their status, and the tests they report as JUnit XML), so nothing is
# installed, built or run.
#   test_last_line.sh TEST_SCRIPT
set -euo pipefail
script=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/copy/scripts" "$work/bin"
cp "$script" "$work/copy/scripts/test.sh"

# JUnit XML as ctest writes it, into $1: a test case per word of $2 with that status (run, fail,
# notrun), each element on a line of its own.
cat > "$work/bin/junit" <<'STUB'
#!/usr/bin/env bash
mkdir -p "$(dirname "$1")"
{
  echo '<?xml version="1.0" encoding="UTF-8"?>'
  echo '<testsuite name="(empty)" tests="0">'
  n=0
  for status in $2; do
    n=$((n + 1))
    echo "	<testcase name=\"Case.$n\" classname=\"Case.$n\" time=\"0.1\" status=\"$status\">"
    echo "		<system-out>[ RUN      ] Case.$n</system-out>"
    echo '	</testcase>'
  done
  echo '</testsuite>'
} > "$1"
STUB
# Each step says it ran, then ends with the status the case gives it (STEP_<NAME>, 0 unless set).
for step in setup build asan; do
  cat > "$work/copy/scripts/$step.sh" <<STUB
#!/usr/bin/env bash
echo $step >> "$work/ran"
status=\${STEP_${step^^}:-0}
if [ $step = asan ] && [ "\$status" -lt 2 ]; then "$work/bin/junit" "\$ASAN_JUNIT_DIR/camera-recording.xml" "\$ASAN_TESTS"; fi
exit "\$status"
STUB
done
cat > "$work/bin/ctest" <<STUB
#!/usr/bin/env bash
echo ctest >> "$work/ran"
while [ \$# -gt 0 ]; do
  [ "\$1" = --output-junit ] && "$work/bin/junit" "\$2" "\$TESTS"
  shift
done
exit "\${STEP_CTEST:-0}"
STUB
chmod +x "$work"/bin/* "$work"/copy/scripts/*.sh

failures=0
# expect NAME STATUS LAST_LINE STEPS_RUN [VARIABLE=VALUE...]: the case's steps fail or pass as the
# variables say; the script ends with STATUS and LAST_LINE, having run the steps STEPS_RUN.
expect() {
  local name=$1 status=$2 line=$3 steps=$4
  shift 4
  rm -f "$work/ran"
  local out got=0
  out=$(env "$@" PATH="$work/bin:$PATH" "$work/copy/scripts/test.sh" 2>&1) || got=$?
  local last ran
  last=$(printf '%s\n' "$out" | tail -n 1)
  ran=$(paste -sd ' ' "$work/ran" 2>/dev/null || true)
  if [ "$last" != "$line" ] || [ "$got" != "$status" ] || [ "$ran" != "$steps" ]; then
    echo "$name: ended with status $got, steps \"$ran\", last line \"$last\";"
    echo "  expected status $status, steps \"$steps\", last line \"$line\""
    failures=$((failures + 1))
  fi
}

expect "every test passed" 0 "Tests: 3 of 3 passed; under AddressSanitizer: 2 of 2 passed" "setup build ctest asan" \
  TESTS="run run run" ASAN_TESTS="run run"
expect "a test failed" 1 "Tests: 2 of 3 passed; under AddressSanitizer: 2 of 2 passed" "setup build ctest asan" \
  TESTS="run fail run" ASAN_TESTS="run run" STEP_CTEST=8
expect "a test did not run" 1 "Tests: 2 of 2 passed, 1 did not run; under AddressSanitizer: 2 of 2 passed" \
  "setup build ctest asan" TESTS="run notrun run" ASAN_TESTS="run run" STEP_CTEST=8
expect "a test under AddressSanitizer failed" 1 "Tests: 3 of 3 passed; under AddressSanitizer: 1 of 2 passed" \
  "setup build ctest asan" TESTS="run run run" ASAN_TESTS="fail run" STEP_ASAN=1
expect "the set-up failed" 1 "Tests: the set-up failed" "setup" STEP_SETUP=1
expect "the set-up failed with another status" 100 "Tests: the set-up failed" "setup" STEP_SETUP=100
expect "the build failed" 2 "Tests: the build failed" "setup build" STEP_BUILD=2
expect "the AddressSanitizer build failed" 1 "Tests: 3 of 3 passed; under AddressSanitizer: its build failed" \
  "setup build ctest asan" TESTS="run run run" STEP_ASAN=3
expect "AddressSanitizer's script failed otherwise" 1 \
  "Tests: 3 of 3 passed; under AddressSanitizer: it failed with status 2" "setup build ctest asan" \
  TESTS="run run run" STEP_ASAN=2
[ "$failures" -eq 0 ]
