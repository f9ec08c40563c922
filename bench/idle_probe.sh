#!/usr/bin/env bash
# What the hidden desktop program costs while nothing happens: voluntary
# context switches (all threads, from /proc) and resident memory over a quiet
# stretch on the simulated line, under a virtual X display with a tray host,
# and the same for a bare Qt tray program (bench/idle_probe.cpp) to compare.
# With --headless it measures the program without a desktop instead, with no
# display at all. It reports figures; it never fails on them.
#
#   bench/idle_probe.sh [--headless] [build folder, default build/release] [seconds, default 60]
#
# Needs xvfb-run and trayer (scripts/install-deps.sh --test) and a build of
# both programs, e.g.
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build/release --target vellicord vellicord-headless idle_probe
# (--headless needs only vellicord and vellicord-headless). Only loopback is
# ever contacted.
set -euo pipefail
cd "$(dirname "$0")/.."

headless=false
if [[ "${1:-}" == --headless ]]; then
  headless=true
  shift
fi
build=${1:-build/release}
seconds=${2:-60}
settle=5

if ! $headless && [[ "${3:-}" != --on-display ]]; then
  for tool in xvfb-run trayer; do
    command -v "$tool" > /dev/null || { echo "idle_probe: $tool is not installed" >&2; exit 1; }
  done
  for program in "$build/src/app/vellicord" "$build/bench/idle_probe"; do
    [[ -x $program ]] || { echo "idle_probe: build $program first" >&2; exit 1; }
  done
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build" "$seconds" --on-display
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A desktop of the probe's own: folders, no session bus (the tray is XEmbed).
mkdir -p "$work/config/Vellicord" "$work/state" "$work/run"
chmod 700 "$work/run"
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export XDG_RUNTIME_DIR=$work/run DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus
unset QT_QPA_PLATFORM
# Port 9 on loopback refuses the version check at once.
cat > "$work/config/Vellicord/Vellicord.ini" << 'INI'
[Settings]
FirstRun=0
PhoneEntry=Simulated DSL
Autodial=1
StartWithWindows=0
VersionPageURL=http://127.0.0.1:9
INI

switches() {  # pid [task glob]
  cat /proc/"$1"/task/${2:-*}/status | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s }'
}

kilobytes() {  # pid field file
  awk -v field="$2:" '$1 == field { printf "%.1f", $2 / 1024 }' /proc/"$1"/"$3"
}

# RSS counts every library page the process touched, shared or not; PSS
# shares them out among the processes that map them; the private dirty pages
# are the process's own memory.
measure() {  # name pid
  local name=$1 pid=$2
  sleep "$settle"
  local all=$(switches "$pid") main=$(switches "$pid" "$pid")
  sleep "$seconds"
  local all_after=$(switches "$pid") main_after=$(switches "$pid" "$pid")
  local threads=$(ls /proc/"$pid"/task | wc -l)
  printf '%-22s %5d voluntary switches in %d s (main thread %d, %d threads)\n' \
    "$name" $((all_after - all)) "$seconds" $((main_after - main)) "$threads"
  rss=$(kilobytes "$pid" VmRSS status)
  printf '%-22s RSS %s MB, PSS %s MB, private dirty %s MB\n' "" \
    "$rss" "$(kilobytes "$pid" Pss smaps_rollup)" \
    "$(kilobytes "$pid" Private_Dirty smaps_rollup)"
}

# Starts Vellicord with the given options and waits until it has connected.
start_vellicord() {
  "$build/src/app/vellicord" "$@" > "$work/vellicord.out" 2>&1 &
  vellicord=$!
  pids+=($vellicord)
  for _ in $(seq 100); do
    grep -qs 'ADSL connection connected' "$work"/state/Vellicord/*.log && return
    sleep 0.1
  done
  echo "idle_probe: Vellicord did not connect" >&2
  cat "$work/vellicord.out" >&2
  exit 1
}

if $headless; then
  for program in "$build/src/app/vellicord" "$build/src/app/vellicord-headless"; do
    [[ -x $program ]] || { echo "idle_probe: build $program first" >&2; exit 1; }
  done
  unset DISPLAY WAYLAND_DISPLAY
  start_vellicord --headless --dialer=simulated
  echo "Idle for $seconds s, after $settle s to settle; no display, line up:"
  measure "Vellicord --headless" "$vellicord"
  printf '%-22s Qt libraries mapped: %s\n' "" \
    "$(grep -o 'libQt6[A-Za-z]*' /proc/"$vellicord"/maps | sort -u | tr '\n' ' ')"
  exit 0
fi

trayer --edge top --align right --widthtype pixel --width 200 --height 40 \
  --transparent false > /dev/null 2>&1 &
pids+=($!)
sleep 1

start_vellicord --dialer=simulated
echo "Idle for $seconds s, after $settle s to settle; window hidden, line up, tray host running:"
measure "Vellicord" "$vellicord"
vellicord_rss=$rss
kill "$vellicord"

"$build/bench/idle_probe" > /dev/null 2>&1 &
pids+=($!)
measure "bare Qt tray program" "$!"
ratio=$(awk -v ours="$vellicord_rss" -v bare="$rss" 'BEGIN { printf "%.2f", ours / bare }')
echo "Vellicord's RSS is $ratio times the bare program's"
