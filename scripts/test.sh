#!/usr/bin/env bash
# Builds everything and runs every test under a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh -DBRISKOTANE_BUILD_TESTS=ON
cd build
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "$(nproc)"
