#!/bin/sh
# tempus | head -3 with standard input not a terminal: the pipeline ends
# without waiting, head gets the first three lines, and tempus writes nothing
# on standard error when the pipe closes under it.
# Usage: pipe_head.sh TEMPUS
tempus=$1
[ -x "$tempus" ] || { echo "$tempus: not built" >&2; exit 1; }
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

# The limit only tells a hang from an end; the run takes well under a second.
timeout 30 sh -c '"$1" </dev/null 2>"$2/err" | head -3 >"$2/out"' sh "$tempus" "$work"
status=$?

failed=0
if [ "$status" -eq 124 ]; then
  echo "the pipeline did not end within 30 seconds"
  failed=1
fi
if [ -s "$work/err" ]; then
  echo "standard error is not empty:"
  cat "$work/err"
  failed=1
fi
first=$(head -1 "$work/out")
rest=$(tail -n +2 "$work/out")
case $first in
  "Testing Tempus functions...   Using: "[0-1][0-9]/[0-3][0-9]/[0-9][0-9][0-9][0-9]) ;;
  *) echo "unexpected first line: $first"; failed=1 ;;
esac
if [ "$(wc -l <"$work/out")" -ne 3 ] || [ "$rest" != "$(printf '\nTesting NULL Function:')" ]; then
  echo "unexpected lines from head:"
  cat "$work/out"
  failed=1
fi
[ "$failed" -eq 0 ] && echo "tempus | head -3 ended at once, quietly"
exit "$failed"
