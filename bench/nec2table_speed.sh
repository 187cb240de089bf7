#!/usr/bin/env bash
# Whole-process time of nec2table against wc -l on the same nec2c output, in
# alternating runs so that both meet the same machine; prints the medians
# and their ratio. The output is made here by nec2c from the example Yagi
# with a 1-degree RP card: one whole sphere, about 7.9 MB.
#
#   bench/nec2table_speed.sh [NEC2TABLE] [RUNS]   (default: build/tools/nec2table, 31)
#
# NEC2TABLE may be any build of it, e.g. an older one to compare with.
# Figures on a shared machine with 15 processors (medians of alternating
# runs, three rounds), nec2table against wc -l:
#   strtod, "%.2f" and a pow for every gain, a vector for every row:  36-39 x
#   integer hundredths, no allocation per row, a memo of the powers:  7.0-7.2 x
# (this script's own clock, which adds a fork to each run, says 31 x and 7 x).
# 27 whole spheres in one output (bench/nec2table_memory.sh's), the later
# ones read for their directions only: 1.42 s before, 0.32 s after.
# Needs nec2c (scripts/install-deps installs it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/tools/nec2table}
runs=${2:-31}
case "$program" in /*) ;; *) program=$PWD/$program ;; esac
[ -x "$program" ] || { echo "nec2table_speed: no program $program; run make build" >&2; exit 2; }
command -v nec2c >/dev/null || { echo "nec2table_speed: nec2c is missing; run scripts/install-deps" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed 's/^RP .*/RP 0 181 360 1000 0 0 1 1/' "$root/examples/yagi8.nec" > "$work/sphere.nec"
(cd "$work" && nec2c -i sphere.nec -o sphere.out >/dev/null)

# median_of MICROSECONDS...
median_of() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
# Bash's own clock: a date process on either side would add its start to
# each figure, more than wc -l takes.
elapsed() {  # microseconds one run of the command takes
  local start end
  start=${EPOCHREALTIME/[.,]/}
  "$@" >/dev/null 2>&1 || true
  end=${EPOCHREALTIME/[.,]/}
  elapsed_us=$((end - start))
}
times_a=() times_b=()
"$program" "$work/sphere.out" "$work/table.txt" >/dev/null 2>&1  # warm-up
for _ in $(seq "$runs"); do
  elapsed "$program" "$work/sphere.out" "$work/table.txt"
  times_a+=("$elapsed_us")
  elapsed wc -l "$work/sphere.out"
  times_b+=("$elapsed_us")
done
a=$(median_of "${times_a[@]}") b=$(median_of "${times_b[@]}")
printf 'one 1-degree sphere, %.1f MB\n' "$(stat -c %s "$work/sphere.out" | awk '{print $1 / 1e6}')"
printf '%-40s median %8d us\n' "nec2table" "$a" "wc -l, same file" "$b"
awk -v a="$a" -v b="$b" 'BEGIN { printf "%-40s %8.1f x\n", "nec2table against wc -l", a / b }'
