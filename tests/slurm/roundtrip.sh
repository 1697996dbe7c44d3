#!/usr/bin/env bash
# The batch on a real Slurm cluster, end to end: eight small inputs (two of them with a blank, a
# quote, '$', ';' and backticks in their names) run once by the local pool and once as a Slurm
# job array through `tavro batch --slurm --wait` on a single-node cluster started for the test.
# Every result file must be the same, byte for byte, the date and time lines aside, and so must
# the result table. Then: a run whose record is lost is collected with Slurm's state, a task
# that cannot start its run shows Slurm's state in the table of --wait, and a job that sbatch
# refuses gets sbatch's message.
#
#   tests/slurm/roundtrip.sh build/tavro
#
# Installs slurm-wlm and munge when missing; stops the daemons it started on any exit.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 TAVRO_BINARY" >&2; exit 2; }
tavro=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$here/cluster.sh"

fail() { echo "roundtrip: FAIL: $*" >&2; exit 1; }

cluster_install
work=$(mktemp -d)
cluster_after_stop() { rm -rf "$work"; }
cluster_start "$work/cluster"

# --- the inputs: five examples and three variants of the pile group example on other soils.
inputs="$work/inputs"
mkdir -p "$inputs"
for name in abutment_2d embedded_cap_3d flexible_cap_3d pier_footing_3d rock_socket_3d; do
  cp "$root/examples/$name/$name.inp" "$inputs/"
done
pile_group="$root/examples/pile_group_3d/pile_group_3d.inp"
cp "$pile_group" "$inputs/"
# The criteria of the two soil layers changed, with values that every criterion reads.
variant() {
  awk -v upper="$1" -v lower="$2" \
    -v top='0.0318 20.0 30.0 200.0 50000.0 0.005 50.0 0.0 0.0' \
    -v bottom='0.0365 40.0 34.0 300.0 80000.0 0.004 60.0 0.0 0.0' '
    /^F - SOIL LAYERS/ { soil = 1 }
    soil && $0 == "1 1" { print "1 " upper; next }
    soil && $0 == "2 4" { print "2 " lower; next }
    soil && NF == 9 { print (++n % 2 == 1) ? top : bottom; next }
    { print }' "$pile_group" >"$3"
}
variant 2 3 "$inputs/pile group 'B'.inp"
variant 1 4 "$inputs/"'soil $HOME; `touch injected` "C".inp'
[ "$(ls "$inputs" | wc -l)" -eq 8 ] || fail "eight inputs expected"

# --- the local batch. Each batch runs from its own folder, where Slurm starts the array's
# tasks, so that the paths a run's log shows are the same.
mkdir -p "$work/on local" "$work/on slurm"
local_status=0
(cd "$work/on local" && "$tavro" batch "$inputs" --outdir . --jobs 2 --quiet) || local_status=$?

# --- the same batch on the cluster, two tasks at a time.
slurm_status=0
(cd "$work/on slurm" && "$tavro" batch "$inputs" --outdir . --slurm --max-parallel 2 --wait) \
  >"$work/slurm.txt" 2>&1 || slurm_status=$?
cat "$work/slurm.txt"
[ "$local_status" -eq "$slurm_status" ] ||
  fail "exit status $slurm_status on Slurm, $local_status locally"
for at in "$work" "$work/on local" "$work/on slurm"; do
  if [ -e "$at/injected" ]; then fail "a name ran as a command"; fi
done
grep -q '^Slurm job [0-9]*: 8 runs' "$work/slurm.txt" || fail "no job id printed"
[ "$(ls "$work/on slurm/slurm-logs" | wc -l)" -eq 8 ] || fail "eight task logs expected"

# --- every file of every run, the date and time lines aside.
# The batch folder's own files differ by name only; the run folders must hold the same files.
(cd "$work/on local" && find . -mindepth 2 -type f ! -name batch-record.json | sort) >"$work/runs.a"
(cd "$work/on slurm" && find . -mindepth 2 -type f ! -path './slurm-logs/*' \
  ! -name batch-record.json | sort) >"$work/runs.b"
diff "$work/runs.a" "$work/runs.b" >&2 || fail "the run folders hold different files"
# A file as compared: without its date and time lines, the batch folder's path written DIR
# (a run's own log names the files it wrote).
normal() { grep -v 'Date: .* Time: ' "$1/$2" | sed "s|$1|DIR|g"; }
compared=0
while IFS= read -r f; do
  if ! cmp -s <(normal "$work/on local" "$f") <(normal "$work/on slurm" "$f"); then
    diff <(normal "$work/on local" "$f") <(normal "$work/on slurm" "$f") | head -5 >&2
    fail "$f differs"
  fi
  compared=$((compared + 1))
done <"$work/runs.a"
[ "$compared" -ge 80 ] || fail "too few result files compared ($compared)"
echo "roundtrip: $compared result files the same on Slurm as locally"

# --- the result tables: the same rows, the run times and the batch folder aside.
table() {
  python3 - "$1" "$2" <<'PY'
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline='')))
folder = sys.argv[2]
header = rows[0]
drop = {i for i, h in enumerate(header) if h in ('seconds', 'time', 'time_s', 'wall_seconds')}
for row in rows:
    print('|'.join(v.replace(folder, 'DIR') for i, v in enumerate(row) if i not in drop))
PY
}
table "$work/on local/batch.csv" "$work/on local" >"$work/table.local"
table "$work/on slurm/batch.csv" "$work/on slurm" >"$work/table.slurm"
diff "$work/table.local" "$work/table.slurm" >&2 || fail "batch.csv differs"
[ "$(wc -l <"$work/table.slurm")" -eq 9 ] || fail "batch.csv: a header and eight rows expected"
echo "roundtrip: batch.csv the same"

# --- a run that left no record: collected later, it shows the state Slurm gives its task.
rm "$work/on slurm/rock_socket_3d/batch-record.json"
"$tavro" batch --collect "$work/on slurm" --quiet || true
grep -q 'slurm: COMPLETED' "$work/on slurm/batch.csv" ||
  fail "the run without a record does not show Slurm's state"
echo "roundtrip: a run without a record shows Slurm's state"
# --- a task that could not start its run, so left no record: with --wait, the table shows
# the state Slurm gives the task. The batch is submitted from a copy of the executable while
# the node is drained; the copy is removed before the node takes the task.
host=$(hostname -s)
mkdir -p "$work/tool" "$work/on failure"
cp "$tavro" "$work/tool/tavro"
scontrol update nodename="$host" state=drain reason=roundtrip
(cd "$work/on failure" && exec "$work/tool/tavro" batch "$inputs/rock_socket_3d.inp" --outdir . \
  --slurm --wait) >"$work/failure.txt" 2>&1 &
follower=$!
job=
for _ in $(seq 1 150); do
  job=$(sed -n 's/^Slurm job \([0-9]*\): .*/\1/p' "$work/failure.txt")
  [ -n "$job" ] && break
  sleep 0.2
done
rm "$work/tool/tavro"
scontrol update nodename="$host" state=resume
[ -n "$job" ] || fail "the batch from the copy was not submitted"
failure_status=0
wait "$follower" || failure_status=$?
cat "$work/failure.txt"
[ "$failure_status" -eq 1 ] || fail "a task that failed: exit status $failure_status, 1 expected"
grep -q '^1,rock_socket_3d,.*,failed,"*slurm: FAILED, exit status 127' "$work/on failure/batch.csv" ||
  fail "the task that failed does not show Slurm's state"
echo "roundtrip: a task that failed shows Slurm's state"

# --- a job that sbatch refuses: its message, exit status 1.
refused_status=0
(cd "$work" && "$tavro" batch "$inputs" --outdir "$work/on refusal" --slurm --partition nope) \
  >"$work/refused.txt" 2>&1 || refused_status=$?
[ "$refused_status" -eq 1 ] || fail "a refused job: exit status $refused_status, 1 expected"
grep -q 'the job was not submitted: sbatch: .*nope' "$work/refused.txt" ||
  fail "a refused job: sbatch's message not shown"
echo "roundtrip: a refused job shows sbatch's message"
echo "roundtrip: passed"
