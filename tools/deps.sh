#!/usr/bin/env bash
# Installs the Debian packages the project needs, those that are missing only.
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  libncurses-dev librtmidi-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  jackd2 python3 python3-pyte python3-rtmidi
  clang libclang-rt-14-dev
  hyperfine time
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
