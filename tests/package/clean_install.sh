#!/usr/bin/env bash
# Installs the built package on a clean Debian 12: a minimal root made by
# debootstrap from the Debian mirror this machine's apt is configured with, the
# package installed there by apt with its dependencies from the archive
# (nothing but the .deb comes from this machine), then, inside that root, the
# installed vimble's --version and --help, and a first start on Xvfb whose
# panel must show the sample command set's buttons (read through the
# accessibility tree, with tools installed in the root by apt).
#
# Usage: tests/package/clean_install.sh PATH_TO_DEB
# Needs root (debootstrap, chroot, mounts) and debootstrap; without them it
# says why and skips (exit 0). VIMBLE_CLEAN_INSTALL=skip skips it on purpose.
# The base root (a tarball) and the downloaded packages are kept in
# VIMBLE_CLEAN_INSTALL_CACHE (default build-package/clean-install), so later
# runs on the same machine download little; a base older than a week is made
# again. Each run installs into a fresh copy of the base.
set -euo pipefail
deb=$(realpath "${1:?usage: clean_install.sh PATH_TO_DEB}")
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
release=bookworm
started=$(date +%s)
say() { echo "clean-install: $*"; }
skip() { say "SKIPPED: $*"; exit 0; }
fail() { echo "clean-install: FAIL: $*" >&2; exit 1; }

[ "${VIMBLE_CLEAN_INSTALL:-}" != skip ] || skip "VIMBLE_CLEAN_INSTALL=skip"
[ "$(id -u)" -eq 0 ] || skip "needs root (debootstrap, chroot and mounts); run the tests as root to check the install on a clean Debian $release"
command -v debootstrap >/dev/null 2>&1 || skip "debootstrap is not installed (scripts/setup installs it)"
[ -f "$deb" ] || fail "no package $deb"

# Every mount below lives in a mount namespace of this run only: whatever
# happens, none outlives it or shows on the machine.
if [ -z "${VIMBLE_CLEAN_INSTALL_NS:-}" ]; then
  exec env VIMBLE_CLEAN_INSTALL_NS=1 unshare --mount --propagation private -- "$0" "$@"
fi

# The Debian archive entries of this machine's apt (main only).
mapfile -t entries < <("$here/debian_sources.sh" "$release")
mirror=$(awk -v r="$release" '$2 == r { print $1; exit }' <<<"$(printf '%s\n' "${entries[@]}")")
if [ -z "$mirror" ]; then
  mirror=http://deb.debian.org/debian
  entries=("$mirror $release" "$mirror $release-updates")
  say "no $release entry in this machine's apt sources; using $mirror"
fi
say "mirror $mirror; suites: $(printf '%s\n' "${entries[@]}" | awk '{ printf "%s%s", sep, $2; sep = " " }')"

cache=${VIMBLE_CLEAN_INSTALL_CACHE:-$project/build-package/clean-install}
mkdir -p "$cache/archives/partial"
arch=$(dpkg --print-architecture)
base="$cache/base-$release-$arch.tar"
work=$(mktemp -d "$cache/run.XXXXXX")
root="$work/root"
mounts=()
cleanup() {
  # Processes still running in the root (the test's X server, its D-Bus
  # session's helpers) hold its mounts: end them, then unmount, innermost first.
  local pid
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ] && kill -9 "$pid" 2>/dev/null
  done
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[$i]}" 2>/dev/null || umount -l "${mounts[$i]}" 2>/dev/null || true
  done
  # Never crosses into a file system still mounted below the root.
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP
mount_in_root() {  # TYPE SOURCE TARGET [OPTIONS]
  mkdir -p "$root$3"
  mount -t "$1" ${4:+-o "$4"} "$2" "$root$3"
  mounts+=("$root$3")
}

# The base root: Debian's minimal variant, from the mirror.
stamp="$mirror $release $arch minbase"
if [ ! -s "$base" ] || [ "$(cat "$base.source" 2>/dev/null)" != "$stamp" ] ||
  [ -n "$(find "$base" -mtime +7)" ]; then
  say "making the base root with debootstrap (once per week and machine)"
  t0=$(date +%s)
  fresh="$work/base"
  keyring=()
  [ -f /usr/share/keyrings/debian-archive-keyring.gpg ] &&
    keyring=(--keyring=/usr/share/keyrings/debian-archive-keyring.gpg)
  if ! debootstrap --variant=minbase "${keyring[@]}" --arch="$arch" --cache-dir="$cache/archives" \
    "$release" "$fresh" "$mirror" >"$work/debootstrap.log" 2>&1; then
    tail -n 20 "$work/debootstrap.log" >&2
    fail "debootstrap $release from $mirror failed"
  fi
  # debootstrap ends its own mounts; a leftover one would end up in the tarball.
  if grep -q " $fresh/" /proc/mounts; then fail "debootstrap left mounts under $fresh"; fi
  rm -f "$fresh"/var/cache/apt/archives/*.deb
  tar -C "$fresh" --one-file-system -cf "$base.tmp" .
  mv "$base.tmp" "$base"
  echo "$stamp" >"$base.source"
  rm -rf --one-file-system "$fresh"
  say "base root made in $(($(date +%s) - t0)) s"
fi

mkdir "$root"
tar -C "$root" -xpf "$base"
# The root's own apt sources: the archive entries of this machine, nothing else.
printf 'deb %s %s main\n' $(printf '%s\n' "${entries[@]}") >"$root/etc/apt/sources.list"
rm -f "$root/etc/resolv.conf"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
# No service starts inside the root.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
mount_in_root proc proc /proc
mount_in_root sysfs sysfs /sys
if [ -c "$root/dev/null" ]; then
  # debootstrap made the device nodes; add what programs expect mounted there.
  mount_in_root tmpfs tmpfs /dev/shm mode=1777
  mount_in_root devpts devpts /dev/pts newinstance,ptmxmode=0666
else
  # A debootstrap that could not make device nodes (in a container): this
  # machine's /dev, seen only inside this run's mount namespace.
  mount --rbind /dev "$root/dev"
  mounts+=("$root/dev")
fi
mkdir -p -m 1777 "$root/tmp/.X11-unix"
# Downloaded packages are kept between runs; apt still resolves everything
# from the archive's current indexes.
mount --bind "$cache/archives" "$root/var/cache/apt/archives"
mounts+=("$root/var/cache/apt/archives")

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive HOME=/root "$@"; }
apt_in_root() {
  local log="$work/apt.log"
  if ! in_root apt-get -y -q -o DPkg::Lock::Timeout=600 "$@" >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    fail "apt-get $* in the clean root failed"
  fi
}

t0=$(date +%s)
apt_in_root update
cp "$deb" "$root/tmp/"
name=$(basename "$deb")
# Only what the package itself depends on: Depends must be enough to run.
apt_in_root install --no-install-recommends "/tmp/$name"
count=$(in_root dpkg-query -W -f='${Status}\n' | grep -c 'install ok installed')
say "installed $name with its dependencies from the archive ($count packages in the root) in $(($(date +%s) - t0)) s"

version=$(dpkg-deb -f "$deb" Version)
out=$(in_root vimble --version 2>&1) || fail "vimble --version: $out"
[ "$out" = "Vimble Version $version" ] || fail "vimble --version printed: $out"
out=$(in_root vimble --help 2>&1) || fail "vimble --help: $out"
grep -q '^Usage: vimble' <<<"$out" && grep -q -- '--version' <<<"$out" || fail "vimble --help printed: $out"
say "installed vimble --version and --help: PASS"

# Tools of the check itself, installed after the program's own run: an X
# server, a D-Bus session and the accessibility tree reader.
t0=$(date +%s)
apt_in_root install --no-install-recommends xvfb dbus at-spi2-core python3-pyatspi
say "test tools installed in the root in $(($(date +%s) - t0)) s"
in_root useradd --create-home --shell /bin/bash tester
install -m 0755 "$here/clean_install_start.sh" "$root/tmp/start.sh"
install -m 0644 "$project/tests/e2e/texteditor/atspi_tree.py" "$root/tmp/atspi_tree.py"
if ! chroot --userspec=tester:tester "$root" /usr/bin/env -i PATH=/usr/bin:/bin LANG=C.UTF-8 \
  HOME=/home/tester USER=tester /bin/bash /tmp/start.sh; then
  fail "the installed vimble's first start in the clean root"
fi
say "PASS in $(($(date +%s) - started)) s"
