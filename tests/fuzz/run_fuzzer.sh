#!/bin/sh
# A bounded run of the image reader's fuzz target: a fixed seed and number
# of inputs, starting from the seed corpus in a fresh working corpus.
# An input that fails is kept as ARTIFACTS/crash-* (or leak-*, oom-*,
# timeout-*); rerun it with: FUZZER FILE
# Usage: run_fuzzer.sh FUZZER SEEDS WORK ARTIFACTS RUNS
set -e
fuzzer=$1 seeds=$2 work=$3 artifacts=$4 runs=$5
rm -rf "$work"
mkdir -p "$work" "$artifacts"
set -x
exec "$fuzzer" -seed=1 -runs="$runs" -max_len=4096 -malloc_limit_mb=64 -timeout=10 \
     -print_final_stats=1 -dict="$(dirname "$0")/image_reader.dict" \
     -artifact_prefix="$artifacts/" "$work" "$seeds"
