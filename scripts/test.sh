#!/usr/bin/env bash
# Builds Vellicord with its tests and runs every one of them, in three stages:
#   1. the format check, the unit tests and the tests against real servers on
#      loopback;
#   2. that suite again, built with AddressSanitizer and
#      UndefinedBehaviorSanitizer, where any report fails the run (but for
#      the few long scenario tests named in plain_only below);
#   3. each fuzz target for a short while.
# Each stage prints how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."

plain_tests() {
  scripts/check-format.sh
  cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug
  cmake --build build/test
  QT_QPA_PLATFORM=offscreen \
    ctest --test-dir build/test --output-on-failure --timeout 300 -j "$(nproc)"
}

# A test may start programs of ours and not look at how they ended, so every
# sanitized process writes its reports into one folder, and any file there
# fails the stage, whatever the tests said. Built with clang, whose
# UndefinedBehaviorSanitizer writes there too (g++'s keeps to standard error
# when AddressSanitizer runs with it); --fresh keeps a cache made by another
# compiler from dropping the options.
# Tests whose length is real time passing by design (a minute and a half of
# the whole program's life, twenty seconds of waiting for NetworkManager or
# for a first run's settings) run in the plain stage only: the sanitized
# stage reaches the same code through the shorter tests of each program.
readonly plain_only='^(EndToEndScenarioTest|HeadlessApplicationTest|HistoryOnNetworkManager|DesktopProgramFirstRunTest)\.|^NetworkManagerUnattendedTest\.StartedBefore'

sanitized_tests() (
  reports=$PWD/build/asan/sanitizer-reports
  rm -rf "$reports"
  mkdir -p "$reports"
  export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$reports/asan"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan"
  export QT_QPA_PLATFORM=offscreen
  status=0
  {
    cmake --fresh -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_COMPILER=clang++ \
      -DVELLICORD_SANITIZE=ON -DVELLICORD_BUILD_BENCHMARKS=OFF &&
      cmake --build build/asan &&
      ctest --test-dir build/asan --output-on-failure --timeout 300 -j "$(nproc)" \
        --exclude-regex "$plain_only"
  } || status=$?
  if compgen -G "$reports/*" > /dev/null; then
    echo "Sanitizer reports:" >&2
    cat "$reports"/* >&2
    status=1
  fi
  return $status
)

fuzz_briefly() {
  scripts/fuzz.sh 15
}

stage() {
  local name=$1 started=$SECONDS
  shift
  echo "=== $name"
  "$@"
  echo "=== $name: passed in $((SECONDS - started)) s"
}

scripts/install-deps.sh --test
stage "Tests" plain_tests
stage "Tests under AddressSanitizer and UndefinedBehaviorSanitizer" sanitized_tests
stage "Fuzzing" fuzz_briefly
