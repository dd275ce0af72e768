#!/usr/bin/env bash
# scripts/setup.sh while another package installation holds apt's or dpkg's lock: a copy of it
# runs among stand-ins for the commands it calls (dpkg-query finds a package missing; lslocks says
# a lock is held for as many of its calls as the case tells; apt-get records how it was called, and its
# update fails while the lists' lock is held, as apt's does), so no real lock is touched and
# nothing is installed.
#   setup_lock_wait.sh SETUP_SCRIPT
set -euo pipefail
script=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
cp "$script" "$work/setup.sh"

stub() {
  cat > "$work/bin/$1"
  chmod +x "$work/bin/$1"
}
stub dpkg-query <<'STUB'
#!/usr/bin/env bash
[ "${@: -1}" = bc ] || echo 'install ok installed'
STUB
# Root's work is done through sudo, as for a user who is not root.
stub id <<'STUB'
#!/usr/bin/env bash
echo 1000
STUB
# The set-up looks at the locks many times while it waits: these stand-ins are plain sh.
stub sudo <<'STUB'
#!/bin/sh
exec "$@"
STUB
stub sleep <<'STUB'
#!/bin/sh
echo sleep >> "$WORK/calls"
STUB
# $WORK/held holds "<lock> <looks>" lines: the lock is held for that many more calls of lslocks.
stub lslocks <<'STUB'
#!/bin/sh
[ -f "$WORK/held" ] || exit 0
left=""
while read -r lock looks; do
  [ "$looks" -gt 0 ] || continue
  echo "$lock"
  left="$left$lock $((looks - 1))
"
done < "$WORK/held"
printf '%s' "$left" > "$WORK/held"
STUB
stub apt-get <<'STUB'
#!/usr/bin/env bash
echo "apt-get $*" >> "$WORK/calls"
if [[ " $* " == *" update "* ]] && grep -qs '^/var/lib/apt/lists/lock [1-9]' "$WORK/held"; then
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
exit 0
STUB

failures=0
# expect NAME STATUS CALLS HELD...: with each HELD ("<lock> <looks>") held so, the set-up ends
# with STATUS, having made the calls CALLS (apt-get's arguments and sleeps, one a line, joined by
# " | ") and said it waits once for each lock it found held, before the calls that wait for it.
expect() {
  local name=$1 status=$2 calls=$3
  shift 3
  rm -f "$work/calls" "$work/held"
  local lock
  for lock in "$@"; do echo "$lock" >> "$work/held"; done
  local out got=0
  out=$(WORK="$work" PATH="$work/bin:$PATH" bash "$work/setup.sh" 2>&1) || got=$?
  local made said
  made=$(paste -sd '|' "$work/calls" 2>/dev/null | sed 's/|/ | /g' || true)
  said=$(printf '%s\n' "$out" | grep -c 'setup: another package installation holds' || true)
  local expected_said=0
  for lock in "$@"; do expected_said=$((expected_said + 1)); done
  if [ "$got" != "$status" ] || [ "$made" != "$calls" ] || [ "$said" != "$expected_said" ]; then
    echo "$name: ended with status $got, calls \"$made\", said it waits $said times; output:"
    printf '%s\n' "$out" | sed 's/^/  /'
    echo "  expected status $status, calls \"$calls\", said it waits $expected_said times"
    failures=$((failures + 1))
  fi
}

update="apt-get update -qq"
install="apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends bc"
expect "no lock is held" 0 "$update | $install"
expect "the package lists are locked for three calls of lslocks" 0 "sleep | sleep | $update | $install" \
  "/var/lib/apt/lists/lock 3"
expect "dpkg is locked: apt-get waits for it itself" 0 "$update | $install" \
  "/var/lib/dpkg/lock-frontend 2"
sleeps=$(printf 'sleep | %.0s' $(seq 150))
expect "the package lists stay locked past the wait" 100 "${sleeps}$update" "/var/lib/apt/lists/lock 1000"
[ "$failures" -eq 0 ]
