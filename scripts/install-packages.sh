#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running Glockwave need.
set -euo pipefail

packages=(
    juce-modules-source juce-tools libasound2-dev libcurl4-gnutls-dev libfreetype-dev
    libx11-dev libxext-dev libxrender-dev libxcomposite-dev libxcursor-dev libxinerama-dev
    libxrandr-dev libgl-dev libgtk-3-dev libwebkit2gtk-4.0-dev libflac-dev libvorbis-dev
    libogg-dev libpng-dev libjpeg-dev zlib1g-dev pkg-config cmake ninja-build g++
    libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth fonts-dejavu-core
    libjack-jackd2-dev jackd2 libexpat1-dev libcpp-httplib-dev libxtst-dev libgif-dev strace
)

for option in "$@"; do
    case "$option" in
        --benchmarks) packages+=(libstk-dev stk) ;;
        # The load generator of scripts/test-under-load.sh.
        --load) packages+=(stress-ng) ;;
    esac
done

export DEBIAN_FRONTEND=noninteractive

# The JACK server (the standalone program's tests run it on its dummy driver) asks whether
# to allow real-time priority; it runs without.
echo "jackd2 jackd/tweak_rt_limits boolean false" | debconf-set-selections

apt-get update
apt-get install -y --no-install-recommends "${packages[@]}"
