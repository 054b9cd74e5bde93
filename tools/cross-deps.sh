#!/bin/sh
# Installs what building and testing the launcher stub of every other
# Debian release architecture needs: Debian's cross compilers and qemu-user
# on this machine, and each target's own libregina3-dev (at the host's
# version), zlib1g-dev and libfaketime unpacked under DIR/ARCH (they cannot
# be installed beside the host's). The target packages come through an apt
# configuration of this script's own, so the machine's dpkg architectures
# and package lists stay as they are; apt checks them against Debian's
# archive keys as it checks any download.
# Usage: tools/cross-deps.sh [DIR] [ARCH ...]   (default: build/cross, every target)
set -e
dir=${1:-build/cross}
[ $# -gt 0 ] && shift
# ARCH and the cross compiler package that builds for it.
table="arm64:g++-aarch64-linux-gnu
armel:g++-arm-linux-gnueabi
armhf:g++-arm-linux-gnueabihf
i386:g++-i686-linux-gnu
mips64el:g++-mips64el-linux-gnuabi64
mipsel:g++-mipsel-linux-gnu
ppc64el:g++-powerpc64le-linux-gnu
s390x:g++-s390x-linux-gnu"
host=$(dpkg --print-architecture)
targets="$*"
[ -n "$targets" ] || targets=$(echo "$table" | cut -d: -f1 | grep -vx "$host" | tr '\n' ' ')
tools="qemu-user"
for arch in $targets; do
  compiler=$(echo "$table" | grep "^$arch:" | cut -d: -f2)
  [ -n "$compiler" ] || { echo "cross-deps.sh: unknown target $arch" >&2; exit 2; }
  tools="$tools $compiler"
done
libs="zlib1g-dev libfaketime"
# i386's own C library as well: qemu-i386 hangs at a fork of a program
# that runs on the cross compiler's copy (libc6-i386-cross).
extra_i386="libc6"

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
missing=""
for p in $tools; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "installing:$missing" >&2
  $sudo apt-get update -qq
  # No recommends: qemu-user's would register binfmt handlers on the machine.
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
fi

# The interpreter at the host's version, so that every target's interpreter
# is the same release as the host's; the others as the archive has them.
regina=$(dpkg-query -W -f='${Version}' libregina3-dev)
stamp() { echo "libregina3-dev=$regina $libs $(eval echo "\$extra_$1")" | sed 's/ *$//'; }

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
todo=""
for arch in $targets; do
  [ "$(cat "$dir/$arch/.fetched" 2>/dev/null)" = "$(stamp "$arch")" ] || todo="$todo $arch"
done
[ -z "$todo" ] && exit 0

apt=$(mktemp -d)
trap 'rm -rf "$apt"' EXIT
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/debs"
: >"$apt/status"
cat >"$apt/apt.conf" <<EOF
Dir::State::Lists "$apt/lists";
Dir::State::status "$apt/status";
Dir::Cache "$apt/cache";
Acquire::Languages "none";
APT::Sandbox::User "root";
Debug::NoLocking "true";
APT::Architectures { $(for a in $todo; do printf '"%s"; ' "$a"; done)};
EOF
export APT_CONFIG="$apt/apt.conf"
echo "fetching for$todo" >&2
apt-get update -qq
for arch in $todo; do
  names="libregina3-dev:$arch=$regina"
  for p in $libs $(eval echo "\$extra_$arch"); do names="$names $p:$arch"; done
  rm -rf "$apt/debs"/* "$dir/$arch"
  (cd "$apt/debs" && apt-get download -qq $names)
  mkdir -p "$dir/$arch"
  for deb in "$apt/debs"/*.deb; do dpkg-deb -x "$deb" "$dir/$arch"; done
  stamp "$arch" >"$dir/$arch/.fetched"
done
