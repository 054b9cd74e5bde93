#!/bin/sh
# Installs what building and testing the launcher stub of every other
# Debian release architecture needs: Debian's cross compilers and qemu-user
# on this machine, and each target's own libregina3-dev (at the host's
# version) and libfaketime unpacked under DIR/ARCH (they cannot
# be installed beside the host's). The target packages come through an apt
# configuration of this script's own, so the machine's dpkg architectures
# and package lists stay as they are; apt checks them against Debian's
# archive keys as it checks any download.
# The targets are those of the table of targets (cmake/targets.txt) for
# this machine's Debian release (/etc/os-release), but the host.
# Usage: tools/cross-deps.sh [--list] [DIR] [ARCH ...]   (default: build/cross, every target)
# --list: print each target and its cross compiler's package, install nothing.
set -e
list=""
[ "$1" = "--list" ] && { list=yes; shift; }
dir=${1:-build/cross}
[ $# -gt 0 ] && shift
table=${TEMPUS_TARGETS_TABLE:-$(dirname "$0")/../cmake/targets.txt}
# The release, as cmake/targets.cmake takes it: a Debian without a version
# (testing, unstable) takes the newest the table knows.
lines=$(grep -v '^#' "$table" | awk 'NF')
release=$( (. /etc/os-release 2>/dev/null; echo "${VERSION_ID%%.*}") )
releases=$(echo "$lines" | awk '{print $10}' | tr ',' '\n' | sort -n | uniq)
echo "$releases" | grep -qx "$release" || release=$(echo "$releases" | tail -1)
# ARCH and the cross compiler package that builds for it, for this release.
table=$(echo "$lines" | awk -v r="$release" '("," $10 ",") ~ ("," r ",") {print $1 ":g++-" $8}')
host=$(dpkg --print-architecture)
targets="$*"
[ -n "$targets" ] || targets=$(echo "$table" | cut -d: -f1 | grep -vx "$host" | tr '\n' ' ')
tools="qemu-user"
for arch in $targets; do
  compiler=$(echo "$table" | grep "^$arch:" | cut -d: -f2)
  [ -n "$compiler" ] || { echo "cross-deps.sh: $arch is not a target of Debian $release in the table of targets (cmake/targets.txt)" >&2; exit 2; }
  tools="$tools $compiler"
  [ -z "$list" ] || echo "$arch $compiler"
done
[ -z "$list" ] || exit 0
libs="libfaketime"
# The C library's crypt, where the interpreter calls it (Regina 3.9.5).
nm -u "$(dpkg -L libregina3-dev | grep '/libregina\.a$')" 2>/dev/null | grep -qw crypt &&
  libs="$libs libcrypt-dev"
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
  # A target whose packages the archive does not serve is left out, said
  # once: the build then makes no stub for it and its tests do not run.
  if ! (cd "$apt/debs" && apt-get download -qq $names); then
    echo "cross-deps.sh: no $arch target: the archive did not serve all of $names" >&2
    continue
  fi
  mkdir -p "$dir/$arch"
  for deb in "$apt/debs"/*.deb; do dpkg-deb -x "$deb" "$dir/$arch"; done
  stamp "$arch" >"$dir/$arch/.fetched"
done
