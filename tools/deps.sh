#!/bin/sh
# Installs the Debian packages that building and testing need, when any is missing.
# Usage: tools/deps.sh [--cross] [extra-package ...]
# --cross: also what the arm64 and ppc64el launcher stubs and their tests
# need (tools/cross-deps.sh, into build/cross).
set -e
cross=""
if [ "$1" = "--cross" ]; then
  cross=yes
  shift
fi
need="cmake g++ make pkg-config libregina3-dev regina-rexx zlib1g-dev libgtest-dev \
      faketime tmux python3 valgrind lintian man-db $*"
missing=""
for p in $need; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "installing:$missing" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing >/dev/null
fi
# reprotest, for the reproducibility test, without what it recommends (a
# full diffoscope and every locale): the test needs none of it.
if ! dpkg-query -W -f='${Status}' reprotest 2>/dev/null | grep -q "install ok installed"; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "installing: reprotest" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends reprotest >/dev/null
fi
[ -z "$cross" ] || "$(dirname "$0")/cross-deps.sh" "$(dirname "$0")/../build/cross"
# --cross also: Debian 11's C library and a static shell, for the tests that
# run packed files in an older root (tools/bullseye-root.sh, into build/bullseye).
[ -z "$cross" ] || "$(dirname "$0")/bullseye-root.sh" "$(dirname "$0")/../build/bullseye"
