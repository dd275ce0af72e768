#!/usr/bin/env bash
# The whole program's CPU (every thread of the process) while it shows the simulated 1080p30
# document camera under Xvfb, against the floor viewer (build/bench/floor_viewer: copies each
# frame, scales it to fit, paints it) on the same screen in the same run. Each figure is the
# median of a few samples, printed beside its floor as a ratio.
#
#   bench/measure_live_cpu.sh [seconds per sample] [samples]      (after scripts/build.sh)
#
# Cases: fit on a 1600x1000 screen (the picture is scaled), fit on 1920x1080 (not scaled), 1:1
# and zoomed (three zoom-in steps) on 1600x1000 against the floor viewer at 1:1 and at fit, and
# picture-in-picture on (the webcam in the floating view) against the fit figure, and beside it
# against the floor viewer showing the webcam in a corner too (--pip). The buttons are clicked
# with xdotool at their places in the window at 1600x1000.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-10}
samples=${2:-3}
program=$root/build/src/visualizer
floor=$root/build/bench/floor_viewer
for tool in Xvfb xdotool bc; do command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }; done
[ -x "$program" ] && [ -x "$floor" ] || { echo "build first: scripts/build.sh" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# Whatever the programs measured here leave in their working folder goes with the run's folder,
# never into the checkout.
cd "$work"

# Percent of one core used by every thread of a process over $seconds.
cpu_sample() {
  local pid=$1 hz a b
  hz=$(getconf CLK_TCK)
  a=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$seconds"
  b=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  echo "scale=2; ($b - $a) * 100 / ($hz * $seconds)" | bc
}

median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

# The median of $samples such figures.
cpu_share() {
  local values=() i
  for ((i = 0; i < samples; i++)); do values+=("$(cpu_sample "$1")"); done
  median "${values[@]}"
}

start_screen() {  # width height -> sets DISPLAY
  local display=:$((200 + RANDOM % 500))
  Xvfb "$display" -screen 0 "${1}x${2}x24" -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=$display
  sleep 2
}

start_program() {  # each start in a new home: no view state carried over
  local home
  home=$(mktemp -d "$work/home.XXXX")
  HOME=$home "$program" --simulated-devices >/dev/null 2>&1 &
  program_pid=$!
  pids+=("$program_pid")
  sleep 12  # the camera starts and the fit view settles
  # The window follows the pointer only once it has been clicked: a click on the empty foot of
  # the left panel, then the pointer over the picture, where the upper bar hides. The camera
  # menu's button then stays at its raised place (97,39) while the pointer keeps out of the top.
  xdotool mousemove 25 950 click 1; sleep 1
  xdotool mousemove 800 500; sleep 2
}

floor_share() {  # floor_viewer arguments...
  "$floor" "$@" >/dev/null 2>&1 &
  local pid=$!
  pids+=("$pid")
  sleep 4
  cpu_share "$pid"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

row() {  # name figure floor floor-name
  printf '%-34s %6.1f %%   %6.1f %%  %-22s %5.2fx\n' "$1" "$2" "$3" "$4" "$(echo "scale=3; $2 / $3" | bc)"
}

printf '%-34s %8s   %8s  %-22s %6s\n' case program floor "(floor is)" ratio

start_screen 1600 1000
start_program
fit=$(cpu_share "$program_pid")
xdotool mousemove 97 39 click 1; sleep 1; xdotool mousemove 162 204 click 1; sleep 1; xdotool key Escape; sleep 3
one=$(cpu_share "$program_pid")
xdotool mousemove 97 39 click 1; sleep 1
for _ in 1 2 3; do xdotool mousemove 323 316 click 1; sleep 1; done
xdotool key Escape; sleep 3
zoomed=$(cpu_share "$program_pid")
kill "$program_pid"; wait "$program_pid" 2>/dev/null || true
start_program
xdotool mousemove 29 279 click 1; sleep 3
pip=$(cpu_share "$program_pid")
kill "$program_pid"; wait "$program_pid" 2>/dev/null || true
floor_fit=$(floor_share --size 1600x1000)
floor_one=$(floor_share --size 1600x1000 --1to1)
floor_pip=$(floor_share --size 1600x1000 --pip)
row "fit, 1600x1000 screen" "$fit" "$floor_fit" "floor viewer, fit"
row "1:1, 1600x1000 screen" "$one" "$floor_one" "floor viewer, 1:1"
row "zoomed (3 steps), 1600x1000" "$zoomed" "$floor_fit" "floor viewer, fit"
row "picture-in-picture on, 1600x1000" "$pip" "$fit" "the program at fit"
row "picture-in-picture on, 1600x1000" "$pip" "$floor_pip" "floor viewer, PIP"

start_screen 1920 1080
start_program
fit_hd=$(cpu_share "$program_pid")
kill "$program_pid"; wait "$program_pid" 2>/dev/null || true
floor_hd=$(floor_share --size 1920x1080)
row "fit, 1920x1080 screen" "$fit_hd" "$floor_hd" "floor viewer, fit"

# Recording: the program at fit on 1600x1000 switches the bottom bar to Record and records the
# simulated camera and microphone, against the program at fit in the same start plus the
# encoders alone (build/bench/encoder_floor: x264 on the same pictures with the movie writer's
# options and the conversion to 4:2:0, and AAC on the microphone's sound at the writer's
# settings). The goal is (recording - encoders alone) / fit <= 1.2. The movie must play.
encoder=$root/build/bench/encoder_floor
[ -x "$encoder" ] || { echo "build first: scripts/build.sh" >&2; exit 1; }
start_screen 1600 1000
start_program
recording_home=$(ls -td "$work"/home.* | head -1)
fit_rec=$(cpu_share "$program_pid")
xdotool mousemove 862 946 click 1; sleep 1   # the bottom bar's menu
xdotool mousemove 842 871 click 1; sleep 2   # Record
xdotool mousemove 800 946 click 1; sleep 4   # start
# Each sample of the recording program is taken while encoder_floor measures itself over the
# same seconds (after its own 2 s warm-up), so both see the machine as it is at that moment.
recording_values=() x264_values=() conversion_values=() aac_values=()
for ((i = 0; i < samples; i++)); do
  "$encoder" --seconds "$seconds" --warmup 2 > "$work/encoder.out" &
  encoder_pid=$!
  sleep 2
  recording_values+=("$(cpu_sample "$program_pid")")
  wait "$encoder_pid"
  out=$(cat "$work/encoder.out")
  x264_values+=("$(sed -n 's/^x264 alone: \([0-9.]*\)%.*/\1/p' <<< "$out")")
  conversion_values+=("$(sed -n 's/^  conversion to 4:2:0: \([0-9.]*\)%.*/\1/p' <<< "$out")")
  aac_values+=("$(sed -n 's/^AAC alone: \([0-9.]*\)%.*/\1/p' <<< "$out")")
done
xdotool mousemove 800 946 click 1; sleep 5   # stop: the movie is finished and copied
kill "$program_pid"; wait "$program_pid" 2>/dev/null || true
recording=$(median "${recording_values[@]}")
x264=$(median "${x264_values[@]}")
conversion=$(median "${conversion_values[@]}")
aac=$(median "${aac_values[@]}")
encoders=$(echo "$x264 + $aac" | bc)
row "recording, 1600x1000" "$recording" "$(echo "$fit_rec + $encoders" | bc)" "fit + encoders alone"
printf '  fit %.1f %%, x264 alone %.1f %% (conversion to 4:2:0 %.1f %%), AAC alone %.1f %%\n' \
  "$fit_rec" "$x264" "$conversion" "$aac"
printf '  (recording - encoders alone) / fit = %.2f (goal <= 1.2); without AAC in the floor %.2f\n' \
  "$(echo "scale=3; ($recording - $encoders) / $fit_rec" | bc)" "$(echo "scale=3; ($recording - $x264) / $fit_rec" | bc)"
# The movie is in the run's home (removed with it at the end); every picture of it must decode.
movie=$(find "$recording_home" -type f \( -name '*.mp4' -o -name '*.mov' \) | head -1)
if [ -z "$movie" ]; then
  echo "  no movie was written under the run's home" >&2
elif command -v ffprobe >/dev/null; then
  probe=$(ffprobe -v error -count_frames -show_entries stream=codec_name,width,height,nb_read_frames:format=duration \
    -of default=noprint_wrappers=1 "$movie")
  field() { sed -n "s/^$1=//p" <<< "$probe" | head -1; }
  printf '  movie %s: %s %sx%s, %s pictures decoded, sound %s, %.1f s\n' "${movie#"$recording_home"/}" \
    "$(field codec_name)" "$(field width)" "$(field height)" "$(field nb_read_frames)" \
    "$(sed -n 's/^codec_name=//p' <<< "$probe" | sed -n 2p)" "$(field duration)"
fi
