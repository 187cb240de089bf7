#!/usr/bin/env bash
# Whole-process timings, each against the command it is measured by, in
# alternating runs so that both meet the same machine; prints the medians.
#
#   bench/whole_process.sh [BUILD] [RUNS]
#
# - one step-1 table: velk TABLE and wc -w on the same file;
# - 240 step-2 tables: one velk --compare of all of them and 240 runs of
#   velk TABLE one after another (fewer rounds: each takes seconds).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-31}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/one" "$work/many"
"$build/bench/synthetic_tables" 1 1 "$work/one"
table=$work/one/table-001.txt
"$build/bench/synthetic_tables" 2 240 "$work/many"
tables=("$work"/many/table-*.txt)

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

one_by_one() {
  for t in "${tables[@]}"; do "$build/velk" "$t" > /dev/null; done
}

compare "velk TABLE, step-1 table" "wc -w, same file" -- \
  "$build/velk" "$table" -- wc -w "$table"
runs=$(( runs < 5 ? runs : 5 ))
compare "velk --compare, 240 step-2 tables" "240 runs of velk TABLE" -- \
  "$build/velk" --compare "${tables[@]}" -- one_by_one
