#!/usr/bin/env bash
# The lateral load a free-head 24 in pipe pile in sand carries when a plastic hinge forms (a
# moment-curvature curve that holds its last moment), against the pile tolerance and iteration
# limit: the table of Table J in docs/input-file.md. The last load step that converged is read
# from the runtime status file.
# Usage: docs/measure/bending_limit.sh build/tavro [WORKDIR] [TOLERANCE:ITERATIONS ...]
set -euo pipefail
tavro=$(realpath "$1")
work=${2:-$(mktemp -d)}
shift $(($# < 2 ? $# : 2))
pairs=("$@")
if [ ${#pairs[@]} -eq 0 ]; then
  pairs=(0.001:100 0.0001:100 0.00001:100 0.000001:100 0.000001:1000 0.000001:10000)
fi
mkdir -p "$work"
cd "$work"
load=120000.0

input() {
  local tol=$1 maxit=$2
  local ones="1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"
  cat <<INP
ONE 24 IN PIPE PILE, 60 FT, SAND, MOMENT-CURVATURE TO A PLASTIC HINGE
pile tolerance $tol, at most $maxit iterations
A - CONTROL
1 3 0 0 0 0 0 0 1 0 0 0 0 0 0 0
B - CAP
48.0 48.0 0.0
C1 - LOAD CASES
1 0 0 0 0
0 0 0 1 0 100 $maxit
0.0001 $tol 0.05 0.0001
LATERAL LOAD TO THE LIMIT
0 0 0 0 0 0 0
1 5 1.0 0 0.0 0.0 0 0
0
$ones
1
0.0 $load 0.0 0.0 0.0 0.0 0.0 0.0 0.0
0
0
C2 - COMBINATIONS
0 0 0 0 0
C3 - DISTRIBUTED LOAD SETS
0
D - PILE GROUPS
1
2 2 1 0 0 0 0 0
0.0 0.0 1.0 1.0 1.0 1.0 1.0
0.0 0.0 0.0 0.0 90.0 0.0
E1 - PILE PROPERTIES
1
1 1
100 720.0 1
0.0 720.0 1 29000000.0 1 1
E2 - CROSS SECTIONS
1
1 1 1
'PIPE 24 X 0.5'
24.0 23.0 0.0 0.0 0.0 0.0 0.0 0.0
11200000.0 36.91 2549.6 2549.6 0.0 5.711E10 0.0 0.0 0.0 0
F - SOIL LAYERS
1
1 4
0.0 1200.0
2 9
0.0365 0.0 35.0 90.0 0.0 0.0 0.0 0.0 0.0
0.0365 0.0 35.0 90.0 0.0 0.0 0.0 0.0 0.0
J - MOMENT-CURVATURE
1
1 1
0.0
5 5
3.0E6 4.06E-5
6.0E6 8.12E-5
7.65E6 1.035E-4
8.5E6 2.0E-4
8.7E6 4.0E-4
INP
}

printf '%-10s %10s %12s %8s  %s\n' tolerance iterations "load (lb)" "time (s)" outcome
for pair in "${pairs[@]}"; do
  tol=${pair%%:*}
  maxit=${pair##*:}
  name=limit_${tol}_${maxit}
  input "$tol" "$maxit" > "$name.inp"
  start=$(date +%s.%N)
  "$tavro" run "$name.inp" --outdir out --quiet --threads 1 > /dev/null 2>&1 || true
  end=$(date +%s.%N)
  # The factor of the last step followed by a step of a higher number: the last load carried.
  carried=$(awk -v load="$load" '
    /STEP .*TCUR/ { gsub(",", ""); step = $2; factor = $4
                    if (seen && step > lastStep) best = lastFactor > best ? lastFactor : best
                    lastStep = step; lastFactor = factor; seen = 1 }
    END { printf "%.0f", best * load }' "out/$name.status")
  outcome=$(tail -1 "out/$name.log")
  printf '%-10s %10s %12s %8.1f  %s\n' "$tol" "$maxit" "$carried" "$(echo "$end - $start" | bc)" "$outcome"
done
