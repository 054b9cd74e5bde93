#!/bin/sh
# Installs the Debian packages that building and testing need, when any is missing.
# Usage: tools/deps.sh [extra-package ...]
set -e
need="cmake g++ make pkg-config libregina3-dev regina-rexx zlib1g-dev libgtest-dev \
      faketime tmux python3 valgrind lintian man-db $*"
missing=""
for p in $need; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
# reprotest, for the reproducibility test, without what it recommends (a
# full diffoscope and every locale): the test needs none of it.
if ! dpkg-query -W -f='${Status}' reprotest 2>/dev/null | grep -q "install ok installed"; then
  echo "installing: reprotest" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends reprotest >/dev/null
fi
[ -z "$missing" ] && exit 0
echo "installing:$missing" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing >/dev/null
