# Sourced by sanitize.sh and tsan.sh, which set $root, $dir and $jobs: a
# build tree with a sanitizer, its reports collected in $reports, and every
# unit test program of it run.
#
# A report ends its process with a failing status and goes to a file in
# $reports too, so that it fails the script even where a test looks at the
# output alone.
reports=$dir/sanitizer-reports
export TEMPUS_BUILD=$dir

show_reports() {
  set +x
  if [ -n "$(ls -A "$reports" 2>/dev/null)" ]; then
    for report in "$reports"/*; do echo "== $report"; cat "$report"; done
    echo "sanitizer reports found" >&2
    exit 1
  fi
}

# sanitized_build RUNTIME CMAKE_OPTION...: configures and builds $dir,
# checks that the launcher links the sanitizer's RUNTIME (the option took),
# and runs each *_test at the top of the tree.
sanitized_build() {
  runtime=$1
  shift
  trap show_reports EXIT
  set -x
  cmake -S "$root" -B "$dir" "$@"
  rm -rf "$reports"
  mkdir -p "$reports"
  cmake --build "$dir" -j"$jobs"
  ldd "$dir/rxlaunch" | grep -q "$runtime"
  for test in "$dir"/*_test; do
    if [ -f "$test" ] && [ -x "$test" ]; then "$test"; fi
  done
}
