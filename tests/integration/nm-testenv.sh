#!/bin/bash
# A real NetworkManager for the dialer's integration tests: it runs inside a
# throw-away network namespace `nmt` on its own D-Bus system bus, with a peer
# namespace `nmt-peer` at the other end of the veth links, and the test profiles.
# NMT_NS names the namespace instead (the peer's gets "-peer"), and NMT_DIR the
# folder, so that test runs on one machine keep out of each other's way.
#
# usage: nm-testenv.sh start | stop | stop-nm | kill-nm | start-nm   (root; Debian 12 packages
#        network-manager, dbus and iproute2, installed by scripts/install-deps.sh --test)
#   start     stops any left-over environment, then starts a fresh one and prints
#             the bus address the tests must use
#   stop-nm   stops NetworkManager only (the bus and the namespaces stay)
#   kill-nm   the same with SIGKILL, as if it crashed: it cleans nothing up
#   start-nm  starts NetworkManager again after stop-nm, with the same profiles
#   stop      stops everything and removes the namespaces and NMT_DIR
#
# Profiles (autoconnect off, so only the program under test dials):
#   link-ok        veth0, 10.99.1.2/24, peer 10.99.1.1: activates in a few ms
#   link-noiface   interface nosuch0: ActivateConnection is refused at once
#   link-dhcpfail  veth0, DHCP without a server, 1 s timeout: fails after about 1 s
#   link-conflict  veth0, the peer's own address: duplicate address, fails at once
#   link-nocarrier veth1 whose peer stays down
set -euo pipefail
W=${NMT_DIR:-/tmp/vellicord-nm-testenv}
NS=${NMT_NS:-nmt}
NSPEER=$NS-peer
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$W/system_bus_socket

running() {  # pid; a zombie waiting for its reaper counts as gone
    local state
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1) || return 1
    [[ -n "$state" && "$state" != Z ]]
}

stop_process() {  # pid file
    local p
    p=$(cat "$1" 2>/dev/null) || return 0
    kill "$p" 2>/dev/null || true
    for _ in $(seq 100); do running "$p" || break; sleep 0.02; done
    kill -9 "$p" 2>/dev/null || true
    rm -f "$1"
}

kill_process() {  # pid file
    local p
    p=$(cat "$1" 2>/dev/null) || return 0
    kill -9 "$p" 2>/dev/null || true
    for _ in $(seq 100); do running "$p" || break; sleep 0.02; done
    rm -f "$1"
}

stop_all() {
    stop_process "$W/nm.pid"
    stop_process "$W/dbus.pid"
    ip netns del $NS 2>/dev/null || true
    ip netns del $NSPEER 2>/dev/null || true
    rm -rf "$W"
}

nm_answers() {
    dbus-send --system --print-reply=literal --reply-timeout=1000 \
        --dest=org.freedesktop.NetworkManager /org/freedesktop/NetworkManager \
        org.freedesktop.DBus.Properties.Get \
        string:org.freedesktop.NetworkManager string:Startup >/dev/null 2>&1
}

launch_nm() {
    setsid ip netns exec $NS unshare --mount --uts --propagation private "$W/run_nm.sh" \
        >> "$W/logs/nm.log" 2>&1 < /dev/null &
    echo $! > "$W/nm.pid"
    for _ in $(seq 200); do nm_answers && break; sleep 0.05; done
    nm_answers || { echo "NetworkManager did not start; see $W/logs/nm.log" >&2; exit 1; }
}

start_all() {
    stop_all
    mkdir -p "$W"/{nm/conf.d,nm/sysconf.d,nm/connections,nm/varlib,nm/run,logs}
    cat > "$W/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>system</type><listen>unix:path=$W/system_bus_socket</listen><auth>EXTERNAL</auth>
 <policy context="default"><allow user="*"/><allow own="*"/><allow send_destination="*" eavesdrop="true"/>
 <allow receive_sender="*"/><allow eavesdrop="true"/></policy></busconfig>
EOF
    cat > "$W/nm/NetworkManager.conf" <<EOF
[main]
plugins=keyfile
auth-polkit=false
dhcp=internal
dns=none
rc-manager=unmanaged
hostname-mode=none
systemd-resolved=false
no-auto-default=*
[keyfile]
path=$W/nm/connections
unmanaged-devices=interface-name:lo
[connectivity]
enabled=false
EOF
    echo "# private" > "$W/nm/resolv.conf"

    # The bus listens on a path socket, which every network namespace can reach.
    dbus-daemon --config-file="$W/bus.conf" --fork --print-pid=1 --nopidfile \
        > "$W/dbus.pid" 2> "$W/logs/dbus.err"

    # The peer lives in a namespace of its own so that traffic really crosses the veth.
    ip netns add $NS
    ip netns add $NSPEER
    ip -n $NS link set lo up
    ip -n $NSPEER link set lo up
    ip -n $NS link add veth0 type veth peer name veth0p netns $NSPEER
    ip -n $NS link add veth1 type veth peer name veth1p netns $NSPEER
    ip -n $NSPEER addr add 10.99.1.1/24 dev veth0p
    ip -n $NSPEER link set veth0p up

    # NetworkManager gets private /run, /var/lib/NetworkManager and resolv.conf. A
    # read-only /sys keeps it from waiting for udev, which would leave every device
    # unmanaged.
    cat > "$W/run_nm.sh" <<EOF
#!/bin/sh
set -e
mount --bind $W/nm/run /run
mount -o remount,bind,ro /sys
mkdir -p /run/NetworkManager
mount --bind $W/nm/varlib /var/lib/NetworkManager
mount --bind $W/nm/resolv.conf /etc/resolv.conf
exec NetworkManager --no-daemon --debug --config=$W/nm/NetworkManager.conf \
  --config-dir=$W/nm/conf.d --system-config-dir=$W/nm/sysconf.d \
  --intern-config=$W/nm/varlib/NetworkManager-intern.conf \
  --state-file=$W/nm/varlib/NetworkManager.state --pid-file=/run/NetworkManager/NetworkManager.pid
EOF
    chmod +x "$W/run_nm.sh"
    launch_nm

    add() {
        nmcli con add type ethernet con-name "$1" ifname "$2" connection.autoconnect no \
            ipv6.method disabled "${@:3}" > /dev/null
    }
    add link-ok        veth0   ipv4.method manual ipv4.addresses 10.99.1.2/24 ipv4.gateway 10.99.1.1
    add link-noiface   nosuch0 ipv4.method manual ipv4.addresses 10.99.3.2/24
    add link-dhcpfail  veth0   ipv4.method auto ipv4.dhcp-timeout 1 ipv4.may-fail no
    add link-conflict  veth0   ipv4.method manual ipv4.addresses 10.99.1.1/24 ipv4.dad-timeout 200
    add link-nocarrier veth1   ipv4.method manual ipv4.addresses 10.99.2.2/24
    # Ready once veth0 can be activated; until then an activation finds no device.
    for _ in $(seq 200); do
        nmcli -t -f DEVICE,STATE device | grep -qx 'veth0:disconnected' && break
        sleep 0.05
    done
    nmcli -t -f DEVICE,STATE device | grep -qx 'veth0:disconnected' ||
        { echo "veth0 did not become available; see $W/logs/nm.log" >&2; exit 1; }
    echo "DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SYSTEM_BUS_ADDRESS"
}

case "${1:-}" in
start) start_all ;;
stop-nm) stop_process "$W/nm.pid" ;;
kill-nm) kill_process "$W/nm.pid" ;;
start-nm) launch_nm ;;
stop) stop_all ;;
*) echo "usage: $0 start | stop | stop-nm | kill-nm | start-nm" >&2; exit 2 ;;
esac
