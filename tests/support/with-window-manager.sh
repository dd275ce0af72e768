#!/usr/bin/env bash
# Runs COMMAND [ARGS...] on an X server of its own (Xvfb, 1600x1000) under a window manager
# (openbox), with Qt on X11, as a user's desktop would run the program; both go when it ends.
# With WINDOW_MANAGER=none the server runs bare, as a kiosk's may. Exits 77 (a test skipped)
# when Xvfb, openbox or xprop is missing.
set -euo pipefail
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "with-window-manager: $tool is missing (scripts/setup.sh installs it)"; exit 77; }
done
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# The server picks a free display and names it once it takes connections.
# -noreset: a bare server would otherwise reset each time its last client leaves (the program
# quits between starts), refusing the next start that connects meanwhile.
Xvfb -displayfd 1 -noreset -screen 0 1600x1000x24 -nolisten tcp >"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "with-window-manager: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
if [ "${WINDOW_MANAGER:-openbox}" != none ]; then
  # Without a session manager: the program's own session handling is not what is tried here.
  HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  # Openbox manages windows once it names itself on the root window.
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || {
    echo "with-window-manager: openbox did not start"; cat "$work/openbox.log"; exit 1; }
fi
export QT_QPA_PLATFORM=xcb
status=0
"$@" || status=$?
exit $status
