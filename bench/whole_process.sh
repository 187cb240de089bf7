#!/usr/bin/env bash
# Whole-process timings, each against the command it is measured by, in
# alternating runs so that both meet the same machine; prints the medians.
#
#   bench/whole_process.sh [BUILD] [RUNS]
#
# - one step-1 table: compute_file (the interactive Compute's own code) and
#   wc -w on the same file.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-31}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/synthetic_tables" 1 1 "$work"
table=$work/table-001.txt

# median_of MICROSECONDS...
median_of() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
elapsed() {  # microseconds one run of the command takes
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
# compare NAME-A NAME-B -- COMMAND-A -- COMMAND-B
compare() {
  local name_a=$1 name_b=$2
  shift 3
  local a=() b=()
  while [ "$1" != "--" ]; do a+=("$1"); shift; done
  shift
  b=("$@")
  local times_a=() times_b=()
  for _ in $(seq "$runs"); do
    times_a+=("$(elapsed "${a[@]}")")
    times_b+=("$(elapsed "${b[@]}")")
  done
  printf '%-40s median %8d us\n' "$name_a" "$(median_of "${times_a[@]}")"
  printf '%-40s median %8d us\n' "$name_b" "$(median_of "${times_b[@]}")"
}

compare "compute_file, step-1 table" "wc -w, same file" -- \
  "$build/tools/compute_file" "$table" -- wc -w "$table"
