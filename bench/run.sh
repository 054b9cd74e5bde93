#!/bin/sh
# Runs every benchmark: bench/run.sh [BUILD]   (BUILD defaults to build/)
#
# Installs what the benchmarks need, configures and builds the project in
# BUILD, packs the benchmark programs into BUILD/bench, then runs the
# benchmarks in turn and writes their figures to BUILD/bench/figures.md as
# well as to standard output. Exits non-zero when a benchmark could not run
# or the sweep found a disagreement; figures that miss their targets are
# reported in the figures, not as a failure.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
out=$build/bench

"$root/tools/deps.sh" --tests hyperfine valgrind time  # regina and python3 with the tests
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
cmake --build "$build" --target bare_start >/dev/null  # startup.py's floor
mkdir -p "$out"

# pack NAME FILE...: the files joined into BUILD/bench/NAME.rex, packed as NAME
pack() {
  name=$1
  shift
  cat "$@" >"$out/$name.rex"
  "$build/rxpack" -o "$out/$name" "$out/$name.rex"
}
# The empty program: one clause that ends it at once.
printf 'exit\n' >"$out/empty-main.rex"
pack empty "$out/empty-main.rex"
pack calls "$root/bench/calls.rex" "$root/script/tempus.rex"
pack sweep "$root/bench/sweep.rex" "$root/script/tempus.rex"
# The stock interpreter would hand the host commands to the shell, which has
# neither CLS nor Pause: the driver's source without them.
cat "$root/script/testfunctions.rex" "$root/script/tempus.rex" |
  grep -v -i -E '^[[:space:]]*"@(CLS|Pause)"[[:space:]]*$' >"$out/tempus-nohost.rex"

# Each benchmark prints its figures on standard output and its progress on
# standard error.
{
  echo "# Benchmark figures"
  echo
  echo "$(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) cores," \
    "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1);" \
    "$(uname -sr); $(regina -v 2>&1)."
  echo
} >"$out/figures.md"
cat "$out/figures.md"
status=0
for bench in startup large size calls modules rexxutil queue data_files sweep; do
  python3 "$root/bench/$bench.py" "$build" >"$out/$bench.md" || {
    echo "bench/$bench.py: failed" >&2
    status=1
  }
  echo >>"$out/$bench.md"
  tee -a "$out/figures.md" <"$out/$bench.md"
done
exit $status
