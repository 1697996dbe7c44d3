#!/usr/bin/env bash
# The head deflection of one free-head 24 in steel pipe pile, 60 ft long, head at the ground,
# under a lateral load at the head, against the number of elements, in soft clay and in sand:
# the table of "Accuracy and the number of elements" in docs/input-file.md.
# Usage: docs/measure/accuracy.sh build/tavro [WORKDIR]
set -euo pipefail
tavro=$(realpath "$1")
work=${2:-$(mktemp -d)}
mkdir -p "$work"
cd "$work"

# input SOIL ELEMENTS LOAD
input() {
  local soil=$1 n=$2 load=$3 layer
  if [ "$soil" = clay ]; then
    layer="1 1
0.0 1200.0
2 9
0.0208 3.47 0.0 0.0 0.0 0.02 0.0 0.0 0.0
0.0208 6.94 0.0 0.0 0.0 0.02 0.0 0.0 0.0"
  else
    layer="1 4
0.0 1200.0
2 9
0.0365 0.0 35.0 90.0 0.0 0.0 0.0 0.0 0.0
0.0365 0.0 35.0 90.0 0.0 0.0 0.0 0.0 0.0"
  fi
  local ones="1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"
  cat <<INP
ONE 24 IN PIPE PILE, 60 FT, $soil, $n ELEMENTS, LATERAL LOAD $load LB
head deflection against the number of elements
A - CONTROL
1 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0
B - CAP
48.0 48.0 0.0
C1 - LOAD CASES
1 0 0 0 0
0 0 0 1 0 500 500
0.000001 0.0000001 1.0 0.01
LATERAL LOAD AT THE HEAD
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
$n 720.0 1
0.0 720.0 1 29000000.0 0 0
E2 - CROSS SECTIONS
1
1 1 1
'PIPE 24 X 0.5'
24.0 23.0 0.0 0.0 0.0 0.0 0.0 0.0
11200000.0 36.91 2549.6 2549.6 0.0 5.711E10 0.0 0.0 0.0 0
F - SOIL LAYERS
1
$layer
INP
}

printf '%-5s %9s %9s %s\n' soil elements load "head deflection (DISP. Y of Table M)"
for soil in clay sand; do
  for load in 2000.0 20000.0; do
    for n in 10 20 25 40 50 80 100; do
      name=${soil}_${n}_${load%.*}
      input "$soil" "$n" "$load" > "$name.inp"
      "$tavro" run "$name.inp" --outdir out --quiet --threads 1 > /dev/null
      deflection=$(grep -A1 'DISP. Y,IN' "out/$name.out" | sed -n 2p | awk '{print $2}')
      printf '%-5s %9s %9s %s\n' "$soil" "$n" "$load" "$deflection"
    done
  done
done
