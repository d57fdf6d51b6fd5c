#!/usr/bin/env bash
# Installs what is needed, builds the benchmarks and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh --benchmarks
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLOCKWAVE_BUILD_TESTS=OFF -DGLOCKWAVE_BUILD_BENCHMARKS=ON
cmake --build build-bench --parallel "$(nproc)" --target glockwave_bench
build-bench/bench/glockwave_bench "$@"
