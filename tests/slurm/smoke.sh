#!/usr/bin/env bash
# The cluster alone: a four-task array, two at a time, run to the end with sbatch --wait.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/cluster.sh"
cluster_install
work=$(mktemp -d)
cluster_after_stop() { rm -rf "$work"; }
cluster_start "$work/cluster"
cat > "$work/task.sh" <<'S'
#!/bin/sh
echo "task $SLURM_ARRAY_TASK_ID" > "$OUT/task-$SLURM_ARRAY_TASK_ID.txt"
S
OUT="$work" sbatch --wait --array=1-4%2 --output="$work/slurm-%A_%a.out" --export=ALL "$work/task.sh"
for i in 1 2 3 4; do
  grep -qx "task $i" "$work/task-$i.txt" || { echo "smoke: task $i left no output" >&2; exit 1; }
done
echo "smoke: four array tasks ran"
