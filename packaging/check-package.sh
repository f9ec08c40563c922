#!/usr/bin/env bash
# Builds the Debian package from a configured build folder, installs it on
# this machine, checks what it put where and starts the installed program
# (its version, then a few seconds without a desktop on the simulated line),
# and removes the package again.
#
#   packaging/check-package.sh BUILD_FOLDER
#
# It installs a package, so it needs root; outside CI it skips (exit 77) where
# it cannot run, under CI=true it fails instead. Only loopback is contacted.
set -euo pipefail

build=$(realpath "$1")

cannot() {
  if [[ "${CI:-}" == true ]]; then
    echo "package check: $*" >&2
    exit 1
  fi
  echo "package check skipped: $*"
  exit 77
}

fail() {
  echo "package check: $*" >&2
  exit 1
}

[[ $(id -u) -eq 0 ]] || cannot "installing a package needs root"
for tool in cpack dpkg-shlibdeps file apt-get desktop-file-validate man; do
  command -v "$tool" > /dev/null || cannot "$tool is missing (scripts/install-deps.sh --test)"
done
if dpkg-query -W -f='${Status}' vellicord 2> /dev/null | grep -q "install ok installed" &&
  [[ "${CI:-}" != true ]]; then
  cannot "a vellicord package is installed already, and this check would remove it"
fi

work=$(mktemp -d)
program=
group_before=$(getent group vellicord || true)
cleanup() {
  [[ -n $program ]] && kill -KILL "$program" 2> /dev/null || true
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq vellicord > /dev/null 2>&1 || true
  # The package leaves its group behind, as packages do; the check does not.
  [[ -z $group_before ]] && delgroup --quiet vellicord > /dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "Building the package"
cpack --config "$build/CPackConfig.cmake" -B "$work/package" > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
package=$(echo "$work"/package/vellicord_*.deb)
[[ -f $package ]] || fail "no package in $work/package"

depends=$(dpkg-deb -f "$package" Depends)
echo "Depends: $depends"
for library in dbus libqt6widgets6 libqt6dbus6 libcurl4 libxml2 libc6; do
  grep -Eq "(^|, )$library( |,|$)" <<< "$depends" || fail "Depends lacks $library"
done

echo "Installing $(basename "$package")"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$package" \
  > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "the package does not install"; }

for file in /usr/bin/vellicord /usr/libexec/vellicord/vellicord-headless \
  /usr/libexec/vellicord/vellicord-net \
  /usr/share/applications/vellicord.desktop /usr/share/icons/hicolor/scalable/apps/vellicord.svg \
  /usr/lib/systemd/user/vellicord.service /usr/share/man/man1/vellicord.1.gz \
  /usr/share/polkit-1/rules.d/50-vellicord.rules; do
  [[ -f $file ]] || fail "$file was not installed"
done

getent group vellicord > /dev/null || fail "the package did not create the group vellicord"

desktop-file-validate /usr/share/applications/vellicord.desktop ||
  fail "the desktop entry does not validate"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l /usr/share/man/man1/vellicord.1.gz \
  2>&1 > "$work/manual.txt")
[[ -z $warnings ]] || fail "the manual page renders with warnings: $warnings"
grep -q "^SIGNALS" "$work/manual.txt" || fail "the manual page did not render"

version=$(/usr/bin/vellicord --version)
[[ $version == "Vellicord v1.0" ]] || fail "--version printed '$version'"
helper=$(/usr/libexec/vellicord/vellicord-net --version)
[[ $helper == "vellicord-net (Vellicord v1.0)" ]] || fail "the network helper printed '$helper'"

# The installed program without a desktop, from the PATH, in folders of its own.
home=$work/home
mkdir -p "$home/config/Vellicord" "$home/state" "$home/run"
chmod 700 "$home/run"
printf '[Settings]\nFirstRun=0\nPhoneEntry=Simulated DSL\nAutodial=1\nVersionPageURL=%s\n' \
  http://127.0.0.1:9 > "$home/config/Vellicord/Vellicord.ini"
env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/config" \
  XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/run" \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-bus" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$home/no-bus" \
  vellicord --headless --dialer=simulated 2> "$work/headless.err" &
program=$!
for _ in $(seq 200); do
  grep -qs "ADSL connection connected" "$home"/state/Vellicord/*.log && break
  sleep 0.1
done
grep -qs "ADSL connection connected" "$home"/state/Vellicord/*.log ||
  { cat "$work/headless.err" >&2; fail "the installed program did not connect"; }
running=$(readlink "/proc/$program/exe")
[[ $running == /usr/libexec/vellicord/vellicord-headless ]] ||
  fail "--headless runs $running, not the headless program"
kill -TERM "$program"
status=0
wait "$program" || status=$?
program=
[[ $status -eq 0 ]] || fail "the installed program ended with $status on SIGTERM"
grep -q "Vellicord v1.0 stopped" "$home"/state/Vellicord/*.log ||
  fail "the installed program did not log its stop line"

echo "Package check passed: installed, ran, removed"
