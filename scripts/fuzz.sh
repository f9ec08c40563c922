#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each in turn for the given
# number of seconds (default 10), starting from its corpus in
# fuzz/corpus/<target>/. Inputs found along the way go to
# build/fuzz/corpus/<target>/, so the committed corpus stays small. A crash or
# a broken rule keeps its input in build/fuzz/crashes/ and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
cmake --fresh -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DVELLICORD_FUZZ=ON -DVELLICORD_BUILD_TESTS=OFF -DVELLICORD_BUILD_BENCHMARKS=OFF
cmake --build build/fuzz --target vellicord_fuzzers

mkdir -p build/fuzz/crashes
for source in fuzz/*_fuzzer.cpp; do
  name=$(basename "$source" .cpp)
  found=build/fuzz/corpus/$name
  mkdir -p "$found"
  dictionary=()
  if [[ -f fuzz/$name.dict ]]; then dictionary=(-dict="fuzz/$name.dict"); fi
  echo "--- $name for $seconds s"
  "build/fuzz/fuzz/$name" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/crashes/$name-" "${dictionary[@]}" "$found" "fuzz/corpus/$name"
done
