#!/bin/sh
# Installs what building and testing the arm64 and ppc64el launcher stubs
# needs: Debian's cross compilers and qemu-user on this machine, and each
# target's own libregina3-dev, zlib1g-dev and libfaketime unpacked under
# DIR/ARCH (they cannot be installed beside the host's). The target packages
# come through an apt configuration of this script's own, so the machine's
# dpkg architectures and package lists stay as they are; apt checks them
# against Debian's archive keys as it checks any download.
# Usage: tools/cross-deps.sh [DIR]        (default: build/cross)
set -e
dir=${1:-build/cross}
targets="arm64 ppc64el"
tools="g++-aarch64-linux-gnu g++-powerpc64le-linux-gnu qemu-user"
libs="zlib1g-dev libfaketime"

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

# The interpreter at the host's version, so that every stub runs the image
# the host's packer writes; the others as the archive has them.
regina=$(dpkg-query -W -f='${Version}' libregina3-dev)
stamp="libregina3-dev=$regina $libs"

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
todo=""
for arch in $targets; do
  [ "$(cat "$dir/$arch/.fetched" 2>/dev/null)" = "$stamp" ] || todo="$todo $arch"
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
echo "fetching for$todo: $stamp" >&2
apt-get update -qq
for arch in $todo; do
  names="libregina3-dev:$arch=$regina"
  for p in $libs; do names="$names $p:$arch"; done
  rm -rf "$apt/debs"/* "$dir/$arch"
  (cd "$apt/debs" && apt-get download -qq $names)
  mkdir -p "$dir/$arch"
  for deb in "$apt/debs"/*.deb; do dpkg-deb -x "$deb" "$dir/$arch"; done
  printf '%s\n' "$stamp" >"$dir/$arch/.fetched"
done
