#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, when any is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config ccache
  libopencv-dev
  qt6-base-dev qt6-svg-dev qt6-qpa-plugins libqt6svg6 fonts-dejavu-core
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libusb-1.0-0-dev libasound2-dev libplist-dev libturbojpeg0-dev libyuv-dev libxcb1-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  ffmpeg xvfb xauth dbus-daemon openbox x11-utils
  xdotool bc
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "setup: these Debian packages are missing and apt-get is not available: ${missing[*]}" >&2
  exit 1
fi
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
  else
    echo "setup: installing ${missing[*]} needs root (run as root or install sudo)" >&2
    exit 1
  fi
fi

# Another package installation (the system's automatic updates, in the first minutes after a
# boot) holds apt's and dpkg's locks while it runs: the set-up waits for it, up to this many
# seconds, and says so, rather than fail at once.
lock_wait=300
# Whether a process holds a lock on the file. apt and dpkg lock with fcntl, which flock(1) does
# not see; lslocks (util-linux, on every Debian) lists those locks too.
lock_held() {
  "${sudo_cmd[@]}" lslocks --noheadings --output PATH 2>/dev/null | grep -qxF "$1"
}
# Says that the set-up waits, when another holds the lock now.
say_when_held() {
  if lock_held "$1"; then
    echo "setup: another package installation holds $1; waiting for it (at most $((lock_wait / 60)) minutes)"
    return 0
  fi
  return 1
}

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# apt-get update does not wait for the package lists' lock (DPkg::Lock::Timeout is dpkg's): the
# set-up waits for it itself.
if say_when_held /var/lib/apt/lists/lock; then
  for ((waited = 0; waited < lock_wait; waited += 2)); do
    lock_held /var/lib/apt/lists/lock || break
    sleep 2
  done
fi
"${sudo_cmd[@]}" apt-get update -qq
say_when_held /var/lib/dpkg/lock-frontend || true
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout="$lock_wait" install -y -qq --no-install-recommends "${missing[@]}"
