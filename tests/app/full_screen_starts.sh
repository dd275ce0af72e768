#!/usr/bin/env bash
# The program started again and again on an X server (run by tests/support/with-window-manager.sh):
# each start is full screen at the screen's size (under a window manager also by its state),
# with the view laid out first at that size;
# F11 leaves full screen and enters it again, and Ctrl+Q ends the program, as real key presses.
# Started on a damaged settings file, Ctrl+Q ends it at the alert that comes before the main
# window.
#   full_screen_starts.sh PROGRAM [STARTS]
set -euo pipefail
program=$1
starts=${2:-8}
for tool in xdotool xprop xwininfo ffmpeg; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup.sh installs it)"; exit 77; }
done
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')

fail() { echo "start $start: $*"; [ -n "${home:-}" ] && [ -f "$home/log" ] && cat "$home/log"; exit 1; }

# Waits (up to a minute, a bound only a failure reaches) until the command succeeds.
until_true() {
  for _ in $(seq 600); do "$@" && return 0; sleep 0.1; done
  return 1
}

start_program() {  # a fresh home each time: nothing is carried over between starts
  home=$(mktemp -d "$work/home.XXXX")
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
    "$program" --simulated-devices >"$home/log" 2>&1 &
  pid=$!
}

# The program's shown window that is no dialog of another (the device-search window is).
main_window() {
  win=
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" --class visualizer 2>/dev/null); do
    xprop -id "$w" WM_TRANSIENT_FOR 2>/dev/null | grep -q 'window id' && continue
    win=$w
    return 0
  done
  return 1
}
state() { xprop -id "$win" _NET_WM_STATE 2>/dev/null; }
size() { xwininfo -id "$win" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }
# A window manager keeps the window's state; on a bare server only its size tells.
managed=false
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && managed=true
marked_full_screen() { ! $managed || state | grep -q _NET_WM_STATE_FULLSCREEN; }
is_full_screen() { marked_full_screen && [ "$(size)" = "${screen_w}x$screen_h" ]; }
is_windowed() { { ! $managed || ! state | grep -q _NET_WM_STATE_FULLSCREEN; } && [ "$(size)" != "${screen_w}x$screen_h" ]; }
layouts() { grep -o 'Current ClipView [0-9]* x [0-9]*' "$home/log" || true; }
laid_out_at() { layouts | tail -1 | grep -qx "Current ClipView $1 x $2"; }
ended() { ! kill -0 "$pid" 2>/dev/null; }
# The camera's live picture is on the screen: the device search has ended and its window has gone,
# so keys reach the main window. The simulated page is light; the view without a picture black.
picture_shown() {
  local rgb
  rgb=$(ffmpeg -nostdin -v error -f x11grab -video_size 1x1 -grab_x $((screen_w / 2)) -grab_y $((screen_h / 2)) \
    -i "$DISPLAY" -frames:v 1 -f rawvideo -pix_fmt rgb24 - 2>/dev/null | od -An -tu1)
  [ -n "$rgb" ] && [ "$(echo "$rgb" | awk '{print $1 + $2 + $3}')" -gt 300 ]
}

press() {  # keys typed on the keyboard, into the window that has the focus
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  xdotool key "$@"
}

quit_with_ctrl_q() {
  press ctrl+q
  until_true ended || fail "still running after Ctrl+Q"
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "ended with status $status after Ctrl+Q"
}

for start in $(seq "$starts"); do
  start_program
  until_true main_window || fail "no main window"
  until_true is_full_screen || fail "not full screen: $(state), $(size)"
  until_true laid_out_at "$screen_w" "$screen_h" || fail "the view was not laid out at the full-screen size"
  [ "$(layouts | head -1)" = "Current ClipView $screen_w x $screen_h" ] || fail "first laid out at $(layouts | head -1)"
  until_true picture_shown || fail "no live picture"
  if [ "$start" -eq 1 ]; then
    press F11
    until_true is_windowed || fail "F11 did not leave full screen: $(state), $(size)"
    read -r w h < <(size | tr x ' ')
    until_true laid_out_at "$w" "$h" || fail "not laid out at the windowed size ${w}x$h"
    press F11
    until_true is_full_screen || fail "F11 did not enter full screen again: $(state), $(size)"
    until_true laid_out_at "$screen_w" "$screen_h" || fail "not laid out at the full-screen size again"
  fi
  quit_with_ctrl_q
done

start=damaged-settings
home=$(mktemp -d "$work/home.XXXX")
mkdir -p "$home/Public"
echo "no property list" >"$home/Public/Settings.plist"
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
  "$program" --simulated-devices >"$home/log" 2>&1 &
pid=$!
until_true grep -q '<\* Alert: ' "$home/log" || fail "no alert"
alert_window() { win=$(xdotool search --onlyvisible --pid "$pid" --class visualizer 2>/dev/null | head -1); [ -n "$win" ]; }
until_true alert_window || fail "the alert is not shown"
quit_with_ctrl_q
[ -z "$(layouts)" ] || fail "the main window opened"
echo "$starts starts full screen; Ctrl+Q ended the program each time and at the settings alert"
