#!/usr/bin/env bash
# Whole-process timings, each against the command it is measured by, in
# alternating runs so that both meet the same machine; prints the medians.
#
#   bench/whole_process.sh [BUILD] [RUNS]
#
# - one step-1 table: velk TABLE and wc -w on the same file;
# - the same table against the example's brightness profile and against an
#   atmosphere of 8 K at the zenith, each with wc -w;
# - 240 step-2 tables: one velk --compare of all of them and 240 runs of
#   velk TABLE one after another (fewer rounds: each takes seconds).
#
# Figures of one step-1 table on a shared machine with 15 processors (medians
# of alternating runs, three rounds; they moved by 10-30 % between rounds),
# against wc -w on the same file, before and after the C++ runtime linked in,
# the rows read whole and the integration beside the reading on threads:
#   velk TABLE                    0.99-1.16 before, 0.68-0.89 after
#   velk --sky-profile ... TABLE  1.74-2.18 before, 0.92-0.98 after
#   velk --atmosphere 8 TABLE     2.33-2.92 before, 0.92-1.14 after
# Pinned to one processor, after against before: 0.87, 0.95 and 0.95.
# Then, with the CR LF text kept in place, the sums seven and six side by
# side over runs of one side, the gains by their hundredths, the terms split
# without a test each and the integration woken by batches (three rounds of
# 31 alternating runs, the machine lightly loaded), before and after:
#   velk TABLE                    0.88-0.89 before, 0.59-0.62 after
#   velk --sky-profile ... TABLE  1.37-1.52 before, 0.98-1.12 after
#   velk --atmosphere 8 TABLE     1.22-1.41 before, 0.90-1.14 after
# and one velk --compare of the 240 step-2 tables 0.66-0.68 x its time before.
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
profile=$(cd "$(dirname "$0")/.." && pwd)/examples/reflecting-ground.profile
compare "velk --sky-profile, step-1 table" "wc -w, same file" -- \
  "$build/velk" --sky-profile "$profile" "$table" -- wc -w "$table"
compare "velk --atmosphere 8, step-1 table" "wc -w, same file" -- \
  "$build/velk" --atmosphere 8 "$table" -- wc -w "$table"
runs=$(( runs < 5 ? runs : 5 ))
compare "velk --compare, 240 step-2 tables" "240 runs of velk TABLE" -- \
  "$build/velk" --compare "${tables[@]}" -- one_by_one
