#!/usr/bin/env bash
# Builds Vellicord (Release) and starts it. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVELLICORD_BUILD_TESTS=OFF -DVELLICORD_BUILD_BENCHMARKS=OFF
cmake --build build/release --target vellicord vellicord-headless
exec build/release/src/app/vellicord "$@"
