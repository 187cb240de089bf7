#!/usr/bin/env bash
# Peak memory of nec2table on nec2c output of about 200 MiB, made here by
# nec2c from a half-wave dipole: once as 27 whole-sphere patterns at 1 degree
# (the table comes from the first), once as a single pattern of 1.8 million
# directions, 0.18 degrees apart in theta and 0.2 in phi (refused for that). nec2table keeps one pattern at
# most, so its peak should not follow the size of either file.
#
#   bench/nec2table_memory.sh [NEC2TABLE]   (default: build/tools/nec2table)
#
# NEC2TABLE may be any build of it, e.g. an older one to compare with.
# Needs nec2c and GNU time (scripts/install-deps installs both).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/tools/nec2table}
case "$program" in /*) ;; *) program=$PWD/$program ;; esac
[ -x "$program" ] || { echo "nec2table_memory: no program $program; run make build" >&2; exit 2; }
command -v nec2c >/dev/null || { echo "nec2table_memory: nec2c is missing; run scripts/install-deps" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "nec2table_memory: GNU time is missing; run scripts/install-deps" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

deck() {
  printf 'CM half-wave dipole, free space\nCE\nGW 1 21 0 -0.491 0 0 0.491 0 0.003\nGE 0\n'
  printf 'FR 0 1 0 0 144.0 0\nEX 0 1 11 0 1.0 0\n'
  for _ in $(seq "$1"); do echo "$2"; done
  echo EN
}
deck 27 "RP 0 181 361 1000 0 0 1 1" > "$work/spheres.nec"
deck 1 "RP 0 1001 1800 1000 0 0 0.18 0.2" > "$work/fine.nec"

printf '%-44s %10s %12s %8s %7s\n' input size "peak memory" time status
for name in spheres fine; do
  (cd "$work" && nec2c -i "$name.nec" -o "$name.out" >/dev/null)
  size=$(stat -c %s "$work/$name.out")
  # %M: the largest resident set, in KiB; %x: the exit status.
  # %M: the largest resident set, in KiB; %x: the exit status. A failed
  # run adds a line of its own before them.
  (cd "$work" && /usr/bin/time -f '%M %e %x' -o "$name.time" "$program" "$name.out" table.txt 2>/dev/null || true)
  read -r peak seconds status < <(tail -n 1 "$work/$name.time")
  case $name in
    spheres) what="27 whole spheres at 1 degree" ;;
    fine) what="one pattern of 1.8 million directions" ;;
  esac
  awk -v what="$what" -v size="$size" -v peak="$peak" -v seconds="$seconds" -v status="$status" \
    'BEGIN { printf "%-44s %7.1f MB %9.1f MB %6.2f s %7s\n", what, size / 1e6, peak * 1024 / 1e6, seconds, status }'
done
