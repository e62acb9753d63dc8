#!/usr/bin/env bash
# Builds the plug-in and installs the bundle into ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh -DBRISKOTANE_BUILD_TESTS=OFF
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/BRISKOTANE.vst3"
cp -R build/BRISKOTANE_artefacts/Release/VST3/BRISKOTANE.vst3 "$HOME/.vst3/"
echo "Installed $HOME/.vst3/BRISKOTANE.vst3"
