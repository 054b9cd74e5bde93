#!/bin/sh
# The threaded code (SysFileSearch reads a large file ahead on a thread of
# its own) under ThreadSanitizer, in a build tree of its own: every unit
# test program, then the RexxUtil programs packed with the sanitized stub
# against regina. Any report fails it.
# Usage: tests/fuzz/tsan.sh [BUILD_DIR]       (default: build-tsan)
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=${1:-$root/build-tsan}
jobs=$(nproc 2>/dev/null || echo 2)

# A report ends its process with a failing status and goes to a file in
# $reports too, so that it fails this script even where a test looks at
# the output alone.
reports=$dir/sanitizer-reports
export TSAN_OPTIONS=log_path=$reports/report:halt_on_error=1:exitcode=66
export TEMPUS_BUILD=$dir

show_reports() {
  set +x
  if [ -n "$(ls -A "$reports" 2>/dev/null)" ]; then
    for report in "$reports"/*; do echo "== $report"; cat "$report"; done
    echo "sanitizer reports found" >&2
    exit 1
  fi
}
trap show_reports EXIT

set -x
cmake -S "$root" -B "$dir" -DTEMPUS_SANITIZE=thread -DBUILD_TESTING=ON
rm -rf "$reports"
mkdir -p "$reports"
cmake --build "$dir" -j"$jobs"
ldd "$dir/rxlaunch" | grep -q libtsan  # the option took: the launcher is sanitized
for test in "$dir"/*_test; do
  if [ -f "$test" ] && [ -x "$test" ]; then "$test"; fi
done
ctest --test-dir "$dir" -R '^rexxutil_(own_)?[a-z]+$' --output-on-failure
