#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian 12 machine (run as root).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build pkg-config git patch \
  juce-modules-source libflac-dev libvorbis-dev libogg-dev libsqlite3-dev libsoxr-dev zlib1g-dev libfftw3-dev \
  libgtest-dev libbenchmark-dev \
  libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev \
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libxext-dev \
  libgl-dev libcurl4-openssl-dev ca-certificates libssl-dev \
  ccache xvfb xauth fonts-liberation2 clang libclang-rt-14-dev llvm imagemagick >/dev/null
# The standalone program's tests: a JACK server (dummy driver) to play through, X input injection.
apt-get install -y -qq --no-install-recommends jackd2 libxtst-dev >/dev/null
# A third-party VST3 host for the plug-in's tests in a real DAW: Ardour, run headless through its
# Lua session tool.
apt-get install -y -qq --no-install-recommends ardour >/dev/null
