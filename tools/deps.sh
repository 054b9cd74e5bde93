#!/bin/sh
# Installs the Debian packages that building (and, with --tests, testing)
# needs, when any is missing.
# Usage: tools/deps.sh [--tests] [--cross] [extra-package ...]
# --tests: also what the tests need (GoogleTest, regina, valgrind, lintian, ...).
# --cross: also what the launcher stubs of the other targets and their tests
# need (tools/cross-deps.sh, into build/cross).
set -e
tests=""
cross=""
while :; do
  case "$1" in
    --tests) tests=yes; shift ;;
    --cross) cross=yes; shift ;;
    *) break ;;
  esac
done

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
updated=""
# install [apt-get option ...] -- package ...: those of the packages that are missing
install() {
  options=""
  while [ "$1" != "--" ]; do options="$options $1"; shift; done
  shift
  missing=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -n "$missing" ] || return 0
  echo "installing:$missing" >&2
  [ -n "$updated" ] || $sudo apt-get update -qq
  updated=yes
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $options $missing >/dev/null
}

install -- cmake g++ make pkg-config libregina3-dev "$@"
if [ -n "$tests" ]; then
  install -- libgtest-dev regina-rexx faketime tmux python3 valgrind lintian man-db
  # reprotest, for the reproducibility test, without what it recommends (a
  # full diffoscope and every locale): the test needs none of it.
  install --no-install-recommends -- reprotest
fi
[ -z "$cross" ] || "$(dirname "$0")/cross-deps.sh" "$(dirname "$0")/../build/cross"
# --cross also: Debian 11's C library and a static shell, for the tests that
# run packed files in an older root (tools/bullseye-root.sh, into build/bullseye).
[ -z "$cross" ] || "$(dirname "$0")/bullseye-root.sh" "$(dirname "$0")/../build/bullseye"
