#!/usr/bin/env bash
# Builds DrawPictures in its own build folder and repaints the pictures in resources/.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-pictures -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DGLOCKWAVE_BUILD_TOOLS=ON -DGLOCKWAVE_BUILD_TESTS=OFF -DGLOCKWAVE_BUILD_BENCHMARKS=OFF
cmake --build build-pictures --target DrawPictures --parallel "$(nproc)"
build-pictures/tools/DrawPictures_artefacts/Release/DrawPictures resources
