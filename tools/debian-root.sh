#!/bin/sh
# A Debian root of another release, for building and testing the project
# there as a new user of that release would: debootstrap --variant=minbase
# from the Debian archive this machine's apt already uses (as
# tools/bullseye-root.sh does; debootstrap checks the release against
# Debian's archive keys), with git added and nothing else. Made once and
# kept in DIR; a root whose stamp differs is made again.
#
# Usage: tools/debian-root.sh [--suite SUITE] DIR
#            makes DIR (default suite: trixie)
#        tools/debian-root.sh [--suite SUITE] --run DIR COMMAND
#            also clones this repository's HEAD afresh into DIR/work/tempus
#            and runs COMMAND there with chroot (sh -c), with /proc, /dev and
#            /sys mounted for it; the cross targets' and Debian 11's
#            unpacked packages (build/cross, build/bullseye) are kept in the
#            root between runs. Its status is COMMAND's.
# Needs root (chroot, mount, debootstrap): elsewhere it says so and exits 77.
set -e
suite=trixie
run=""
while :; do
  case "$1" in
    --suite) suite=$2; shift 2 ;;
    --run) run=yes; shift ;;
    *) break ;;
  esac
done
[ -n "$1" ] || { echo "usage: tools/debian-root.sh [--suite SUITE] [--run] DIR [COMMAND]" >&2; exit 2; }
root=$1
shift
if [ -n "$run" ] && [ $# -eq 0 ]; then
  echo "debian-root.sh: --run needs a COMMAND" >&2
  exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "debian-root.sh: skipped: making and entering a Debian root (debootstrap, chroot) needs root" >&2
  exit 77
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)

stamp="$suite minbase: git ca-certificates"
if [ "$(cat "$root/.made" 2>/dev/null)" != "$stamp" ]; then
  . "$source_dir/tools/debian-archive.sh" debian-root.sh
  command -v debootstrap >/dev/null || {
    echo "installing: debootstrap" >&2
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
  }
  echo "making a Debian $suite root in $root (debootstrap from $uri)" >&2
  rm -rf "$root"
  mkdir -p "$root"
  debootstrap --variant=minbase --include=git,ca-certificates \
    --keyring=/usr/share/keyrings/debian-archive-keyring.gpg "$suite" "$root" "$uri" >/dev/null
  rm -rf "$root/var/cache/apt/archives"/*.deb
  printf '%s\n' "$stamp" >"$root/.made"
fi
[ -n "$run" ] || exit 0

# The mounts, undone however COMMAND ends.
mounted=""
cleanup() {
  for m in $mounted; do umount -R -l "$root$m" 2>/dev/null || true; done
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
for m in /proc /dev /sys; do
  mkdir -p "$root$m"
  if ! mountpoint -q "$root$m"; then
    mount --rbind "$m" "$root$m"  # with /dev/pts and /dev/shm
    mounted="$m $mounted"
  fi
done
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

# A fresh clone of what is committed, with the downloads kept from the last run.
rm -rf "$root/work/tempus"
mkdir -p "$root/work" "$root/var/cache/tempus/cross" "$root/var/cache/tempus/bullseye"
git clone -q --no-hardlinks "$source_dir" "$root/work/tempus"
mkdir -p "$root/work/tempus/build"
ln -s /var/cache/tempus/cross "$root/work/tempus/build/cross"
ln -s /var/cache/tempus/bullseye "$root/work/tempus/build/bullseye"
status=0
chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
  TEMPUS_WERROR="$TEMPUS_WERROR" sh -c "cd /work/tempus && $*" || status=$?
exit $status
