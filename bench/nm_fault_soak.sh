#!/bin/bash
# Runs bench/nm_fault_soak.cpp for SECONDS beside a NetworkManager of its own
# (tests/integration/nm-testenv.sh), in a network namespace and on a D-Bus
# system bus of their own, and removes them afterwards.
#
# usage: bench/nm_fault_soak.sh BUILD_DIR SECONDS [SEED]    (root; the packages
#        scripts/install-deps.sh --test installs)
# Exit status: the soak's (0 when every check held); 77 when it cannot run
# here (not root, a tool missing), except under CI=true, where that fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
seconds=$2
seed=${3:-}

missing=""
[[ $(id -u) -eq 0 ]] || missing="root"
for tool in NetworkManager nmcli dbus-daemon dbus-send ip unshare; do
    command -v "$tool" > /dev/null 2>&1 || missing="$missing $tool"
done
if [[ -n "$missing" ]]; then
    echo "the fault soak needs:$missing" >&2
    [[ "${CI:-}" == true ]] && exit 1
    exit 77
fi

export NMT_NS=nmsoak-$$
export NMT_DIR=/tmp/vellicord-nm-soak-$$
export NMT_SCRIPT="$here/../tests/integration/nm-testenv.sh"
trap '"$NMT_SCRIPT" stop' EXIT
"$NMT_SCRIPT" start > /dev/null
ip netns exec "$NMT_NS" env NMT_NS="$NMT_NS" NMT_DIR="$NMT_DIR" NMT_SCRIPT="$NMT_SCRIPT" \
    DBUS_SYSTEM_BUS_ADDRESS="unix:path=$NMT_DIR/system_bus_socket" \
    "$build/bench/nm_fault_soak" "$seconds" $seed
