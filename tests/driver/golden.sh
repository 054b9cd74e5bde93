#!/bin/sh
# Runs tempus with the clock fixed at noon UTC of DAY and standard input not a
# terminal; passes when standard output equals EXPECTED byte for byte, standard
# error is empty and the status is 0.
# Usage: golden.sh TEMPUS EXPECTED DAY      (DAY as YYYY-MM-DD)
tempus=$1 expected=$2 day=$3
[ -x "$tempus" ] || { echo "$tempus: not built" >&2; exit 1; }
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

faketime "$day 12:00:00" env TZ=UTC "$tempus" </dev/null >"$work/out" 2>"$work/err"
status=$?

failed=0
if [ "$status" -ne 0 ]; then
  echo "status $status, expected 0"
  failed=1
fi
if [ -s "$work/err" ]; then
  echo "standard error is not empty:"
  cat "$work/err"
  failed=1
fi
if ! cmp -s "$expected" "$work/out"; then
  echo "standard output differs from $expected (- expected, + actual):"
  diff -u "$expected" "$work/out" | tail -n +3
  failed=1
fi
[ "$failed" -eq 0 ] && echo "$day: 88 lines as expected, status 0, standard error empty"
exit "$failed"
