#!/usr/bin/env bash
# Time one load case through `tavro run` on square groups of 1, 4, 25, 100, 400 and 1936 piles,
# with one thread and with every core, and print the table for the README.
#
#   bench/group_sweep.sh build/tavro [SIDE...]     (default sides: 1 2 5 10 20 44)
#
# Each group: vertical 16 in steel pipe piles 70 ft long at 72 in centres under a 4 ft cap, in
# soft clay over sand (the layers of the pile group example), 150 kips down, 15 kips along Y and
# 5 kips along Z per pile, applied in one step.
set -euo pipefail
tavro=$(realpath "$1")
shift
sides=("$@")
[ ${#sides[@]} -gt 0 ] || sides=(1 2 5 10 20 44)
root=$(cd "$(dirname "$0")/.." && pwd)
example="$root/examples/pile_group_3d/pile_group_3d.inp"
cores=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

write_input() {
  local n=$1 file=$2
  local piles=$((n * n))
  local span=$(((n - 1) * 72 + 48))
  {
    echo "SQUARE GROUP OF $piles PILES"
    echo "Vertical steel pipe piles at 72 in centres; one load case"
    echo "A - CONTROL PARAMETERS"
    echo "1 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0"
    echo "B - PILE CAP: LENGTH ALONG Y, WIDTH ALONG Z, THICKNESS"
    echo "$span.0 $span.0 48.0"
    echo "C1 - LOAD CASES"
    echo "1 0 2 5 0"
    echo "0 0 0 1 0 100 100"
    echo "0.001 0.00001 1.0 0.01"
    echo "SERVICE"
    echo "0 0 0 0 0 0 0"
    echo "2 5 1.0 0 0.0 0.0 0 0"
    echo "0"
    echo "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"
    echo "1"
    echo "$((piles * 150000)).0 $((piles * 15000)).0 0.0 $((piles * 5000)).0 0.0 0.0 -48.0 0.0 0.0"
    echo "0"
    echo "0"
    echo "C2 - LOAD COMBINATIONS"
    echo "0 0 0 0 0"
    echo "C3 - SETS OF DISTRIBUTED LOAD"
    echo "0"
    echo "D - PILE GROUPS"
    echo "$piles"
    local i j
    for ((i = 0; i < n; ++i)); do
      for ((j = 0; j < n; ++j)); do
        echo "2 2 1 0 0 0 0 0"
        echo "0.0 0.0 1.0 1.0 1.0 1.0 1.0"
        echo "0.0 $(((2 * i - n + 1) * 36)).0 $(((2 * j - n + 1) * 36)).0 0.0 90.0 0.0"
      done
    done
    sed -n '/^E1 - PILE PROPERTIES/,$p' "$example"
  } >"$file"
}

# Seconds of wall time of one run.
time_run() {
  local input=$1 threads=$2 out=$3
  local start end
  start=$(date +%s.%N)
  "$tavro" run "$input" --outdir "$out" --quiet --threads "$threads" >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

printf '| piles | 1 thread (s) | %d threads (s) | speed-up |\n|---:|---:|---:|---:|\n' "$cores"
for n in "${sides[@]}"; do
  input="$work/group_$n.inp"
  write_input "$n" "$input"
  one=$(time_run "$input" 1 "$work/one_$n")
  all=$(time_run "$input" "$cores" "$work/all_$n")
  if ! diff -q <(grep -v -e 'Date: .* Time: ' "$work/one_$n/group_$n.sum") \
    <(grep -v -e 'Date: .* Time: ' "$work/all_$n/group_$n.sum") >/dev/null; then
    echo "group of $((n * n)): the summary differs between 1 and $cores threads" >&2
    exit 1
  fi
  printf '| %d | %.2f | %.2f | %.2f |\n' $((n * n)) "$one" "$all" "$(echo "$one / $all" | bc -l)"
done
