#!/bin/sh
# Runs a link command (the build's RULE_LAUNCH_LINK) and passes on what the
# linker says, except the warnings known to be harmless here: the static C
# library's "Using 'getpwuid' in statically linked applications requires at
# runtime the shared libraries ..." for the name lookups that libc/ wraps
# and configures to use only the lookups built into that library
# (libc/builtin_lookups.cc), with the "in function" line before each and
# the note that binutils 2.44 (Debian 13) prints after each. With
# --werror as the first argument any other linker warning fails the link,
# and its output is removed.
# Usage: sh cmake/link_warnings.sh [--werror] COMMAND ...
werror=""
[ "$1" = "--werror" ] && { werror=yes; shift; }
said=$(mktemp)
"$@" >"$said" 2>&1
status=$?
output=""
previous=""
for arg in "$@"; do
  [ "$previous" = "-o" ] && output=$arg
  previous=$arg
done
rest=$(awk '
  /: warning: Using .(getpwuid|getpwnam|getgrgid|getgrnam|gethostbyname|getaddrinfo). in statically linked applications requires at runtime the shared libraries from the glibc version used for linking$/ {
    held = ""; dropped = 1; next
  }
  dropped && /: note: the message above does not take linker garbage collection into account$/ {
    next
  }
  { dropped = 0 }
  /: in function .*:$/ { if (held != "") print held; held = $0; next }
  { if (held != "") print held; held = ""; print }
  END { if (held != "") print held }' "$said")
rm -f "$said"
[ -z "$rest" ] || printf '%s\n' "$rest" >&2
if [ "$status" -eq 0 ] && [ -n "$werror" ] && printf '%s\n' "$rest" | grep -q 'warning:'; then
  echo "link_warnings.sh: a linker warning other than the known ones (above); TEMPUS_WERROR is on" >&2
  [ -z "$output" ] || rm -f "$output"
  exit 1
fi
exit "$status"
