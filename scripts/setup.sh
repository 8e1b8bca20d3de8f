#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the benchmarks need; the image tools the
# benchmarks compare against are installed by bench.sh alone. Does nothing when they are all present;
# otherwise it needs root or sudo. With --list it only prints the packages, one a line.
set -euo pipefail

packages=(${ZAVREK_EXTRA_PACKAGES:-}
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libboost-dev libboost-regex-dev libssl-dev zlib1g-dev libcurl4-openssl-dev
  locales python3 clang clang-format libclang-rt-14-dev lld git
  # LibRaw's pkg-config file asks for -fopenmp, which clang links against LLVM's OpenMP runtime.
  libomp-dev
  cimg-dev libpng-dev libjpeg62-turbo-dev libtiff-dev libopenexr-dev libimath-dev libgif-dev libraw-dev
  qt6-base-dev qt6-svg-dev libgl-dev qt6-tools-dev qt6-documentation-tools libqt6sql6-sqlite
  xvfb xauth poppler-utils breeze-icon-theme shared-mime-info
)

if [ "${1:-}" = --list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "The set-up installs packages and needs root or sudo." >&2
      echo "Missing packages: ${missing[*]}" >&2
      exit 1
    fi
    sudo_cmd="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
