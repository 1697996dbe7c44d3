#!/usr/bin/env bash
# Checksums of every output file of the examples and of variants of the pile group example on
# each soil criterion, without the date, time and path lines: run it with one build, then with
# another (or another thread count) and compare the two lists.
#
#   bench/same_bytes.sh TAVRO_BINARY > before.txt   (extra arguments go to `tavro run`)
#   bench/same_bytes.sh build/tavro --threads 2 > after.txt && diff before.txt after.txt
set -euo pipefail
tavro=$(realpath "$1")
shift
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run of an input: every file of the run, checksummed without its date lines.
run_one() {
  local name=$1 input=$2
  shift 2
  local dir="$work/$name"
  mkdir -p "$dir"
  cp "$input" "$dir/$name.inp"
  local rc=0
  (cd "$dir" && "$tavro" run "$name.inp" --outdir out --quiet "$@" >/dev/null 2>&1) || rc=$?
  echo "$name exit $rc"
  for f in "$dir"/out/*; do
    [ -f "$f" ] || continue
    printf '%s %s\n' "$(grep -v -e 'Date: .* Time: ' -e 'Path to file locations' "$f" | md5sum | cut -d' ' -f1)" \
      "$name/$(basename "$f")"
  done
}

for input in "$root"/examples/*/*.inp; do
  run_one "$(basename "$input" .inp)" "$input" "$@"
done

# The pile group example with its two layers on every pair of criteria: values that every
# criterion reads (strength, friction angle, subgrade modulus, rock modulus, e50 or krm, RQD).
template="$root/examples/pile_group_3d/pile_group_3d.inp"
top='0.0318 20.0 30.0 200.0 50000.0 0.005 50.0 0.0 0.0'
bottom='0.0365 40.0 34.0 300.0 80000.0 0.004 60.0 0.0 0.0'
for upper in 1 2 3 4 6 7 8 9 10 11; do
  for lower in 1 3 4 8 9 11; do
    name="criteria_${upper}_${lower}"
    awk -v upper="$upper" -v lower="$lower" -v top="$top" -v bottom="$bottom" '
      /^F - SOIL LAYERS/ { soil = 1 }
      soil && $0 == "1 1" { print "1 " upper; next }
      soil && $0 == "2 4" { print "2 " lower; next }
      soil && NF == 9 { print (++n % 2 == 1) ? top : bottom; next }
      { print }' "$template" >"$work/$name.inp"
    run_one "$name" "$work/$name.inp" "$@"
  done
done
