#!/usr/bin/env bash
# Debian 12 packages needed to build the plug-in and run its tests.
set -euo pipefail

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
    build-essential cmake ninja-build pkg-config ccache \
    juce-modules-source libgtest-dev libbenchmark-dev \
    libpng-dev libjpeg-dev zlib1g-dev libfreetype-dev libfontconfig1-dev \
    libasound2-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev \
    xvfb xauth xdotool util-linux >/dev/null
