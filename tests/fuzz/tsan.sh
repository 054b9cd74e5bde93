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

. "$root/tests/fuzz/sanitized_build.sh"
export TSAN_OPTIONS=log_path=$reports/report:halt_on_error=1:exitcode=66

sanitized_build libtsan -DTEMPUS_SANITIZE=thread -DBUILD_TESTING=ON
ctest --test-dir "$dir" -R '^rexxutil_(own_)?[a-z]+$' --output-on-failure
