#!/usr/bin/env bash
# Installs the Debian packages the project needs, those that are missing only:
# `deps.sh` what building and running take, `deps.sh test` the test tools too
# (tools/programs.tsv lists what the tests run, from these packages);
# `deps.sh --list [test]` prints the packages and installs nothing.
set -euo pipefail
list=no
if [ "${1:-}" = --list ]; then
  list=yes
  shift
fi
packages=(
  cmake g++ make pkg-config
  libncurses-dev librtmidi-dev
  libjack-jackd2-dev libasound2-dev
  libcli11-dev nlohmann-json3-dev
)
if [ "${1:-}" = test ]; then
  packages+=(
    libgtest-dev libbenchmark-dev
    jackd2 python3 python3-pyte python3-rtmidi python3-mido
    clang clang-format clang-tidy time
    tmux man-db bsdextrautils
  )
fi
if [ $list = yes ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
updated=no
install() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "installing: ${missing[*]}"
  if [ $updated = no ]; then
    $sudo apt-get update -qq
    updated=yes
  fi
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
install "${packages[@]}"
# The sanitizer runtimes of whichever clang is installed, for the fuzz targets
# and the ThreadSanitizer build.
if [ "${1:-}" = test ]; then
  major=$(clang --version | sed -nE 's/.*clang version ([0-9]+).*/\1/p' | head -n 1)
  install "libclang-rt-${major}-dev"
fi
