#!/bin/sh
# Unpacks Debian 11's C library (libc6, glibc 2.31) and a static shell
# (busybox-static) into DIR, for the tests that run packed files in a root
# older than this machine's (tests/static). The packages come from the
# bullseye suite of the Debian archive this machine's apt already uses,
# through an apt configuration of this script's own, so the machine's
# package lists stay as they are; apt checks them against Debian's archive
# keys as it checks any download.
# Usage: tools/bullseye-root.sh [DIR]        (default: build/bullseye)
set -e
dir=${1:-build/bullseye}
packages="libc6 busybox-static"
stamp="bullseye: $packages"
[ "$(cat "$dir/.fetched" 2>/dev/null)" = "$stamp" ] && exit 0

. "$(dirname "$0")/debian-archive.sh" bullseye-root

apt=$(mktemp -d)
trap 'rm -rf "$apt"' EXIT
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/debs"
: >"$apt/status"
echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri bullseye main" \
  >"$apt/sources.list"
cat >"$apt/apt.conf" <<CONF
Dir::State::Lists "$apt/lists";
Dir::State::status "$apt/status";
Dir::Cache "$apt/cache";
Dir::Etc::SourceList "$apt/sources.list";
Dir::Etc::SourceParts "$apt/none";
Acquire::Languages "none";
APT::Sandbox::User "root";
Debug::NoLocking "true";
APT::Architectures { "$(dpkg --print-architecture)"; };
CONF
export APT_CONFIG="$apt/apt.conf"
echo "fetching $stamp" >&2
apt-get update -qq
(cd "$apt/debs" && apt-get download -qq $packages)
rm -rf "$dir"
mkdir -p "$dir"
for deb in "$apt/debs"/*.deb; do dpkg-deb -x "$deb" "$dir"; done
printf '%s\n' "$stamp" >"$dir/.fetched"
