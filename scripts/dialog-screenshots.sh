#!/usr/bin/env bash
# Saves a picture of each tab of the configuration dialog, shown with sample
# settings on a virtual X display, as PNG files in the given folder
# (default build/screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."

output="${1:-build/screenshots}"
mkdir -p "$output"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug > /dev/null
cmake --build build/test --target vellicord_admin_screenshots
xvfb-run -a -s "-screen 0 1280x1024x24" \
  build/test/tests/vellicord_admin_screenshots "$output"
ls "$output"/admin-tab-*.png
