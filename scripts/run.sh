#!/usr/bin/env bash
# Installs what is needed, builds the standalone program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc)" --target Glockwave_Standalone
exec build/Glockwave_artefacts/Release/Standalone/GlockwaveStandalone "$@"
