#!/usr/bin/env bash
# Builds Vellicord with its tests and runs every one of them: the format
# check, the unit tests, and the tests against real servers on loopback.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --test
scripts/check-format.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build build/test
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build/test --output-on-failure --timeout 300 -j "$(nproc)"
