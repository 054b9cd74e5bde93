#!/bin/sh
# The C++ code once more, built with AddressSanitizer and UBSan in a second
# build tree: every unit test program, the launcher's end-to-end suites, one full run
# of the shipped program, the mutation run of the launcher, the bounded
# run of the image reader's fuzz target and the RexxUtil programs. Any
# sanitizer report fails it.
# Usage: tests/fuzz/sanitize.sh [BUILD_DIR]       (default: build-sanitize)
# TEMPUS_MUTATIONS sets the number of mutated copies (default 10000).
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=${1:-$root/build-sanitize}
here=$root/tests/fuzz
jobs=$(nproc 2>/dev/null || echo 2)

# LeakSanitizer runs at every exit. faketime preloads itself ahead of the
# sanitizer runtime, hence verify_asan_link_order=0.
. "$here/sanitized_build.sh"
common=log_path=$reports/report:print_stacktrace=1
export ASAN_OPTIONS=$common:detect_leaks=1:detect_stack_use_after_return=1:verify_asan_link_order=0
export UBSAN_OPTIONS=$common:halt_on_error=1
export LSAN_OPTIONS=suppressions=$here/lsan.supp

sanitized_build libasan -DTEMPUS_SANITIZE=ON -DTEMPUS_FUZZ=ON
python3 "$root/tests/rexxutil/documented_test.py"
python3 "$here/sanitized_suites.py"
sh "$root/tests/driver/golden.sh" "$dir/tempus" "$root/tests/driver/expected/2000-02-29.out" \
   2000-02-29
ctest --test-dir "$dir" -R '^(launcher_mutations|image_reader_fuzz)$' --output-on-failure
# The RexxUtil programs, packed with the sanitized stub, against regina.
ctest --test-dir "$dir" -R '^rexxutil_(own_)?[a-z]+$' --output-on-failure
