# shellcheck shell=bash
# A throwaway single-node Slurm cluster for tests, sourced by the scripts beside it.
# cluster_start DIR writes a configuration for this machine under DIR, starts munged, slurmctld
# and slurmd as background processes of this shell, and exports SLURM_CONF for the client
# commands. cluster_stop stops those processes by their ids; cluster_start installs it as the
# EXIT trap, so the daemons go away on success, failure and interruption alike, and then calls
# cluster_after_stop, which a script may define to clean up after itself. The controller and
# the node listen on the loopback address, so the host's name need not resolve.

cluster_pids=()
cluster_dir=

cluster_after_stop() { :; }

cluster_install() {
  local missing=() p
  for p in slurm-wlm munge; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
  if [ ${#missing[@]} -gt 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  fi
}

# A TCP port nobody listens on, from a range of our own.
cluster_free_port() {
  local port
  while :; do
    port=$(( 20000 + RANDOM % 20000 ))
    if ! ss -Hltn "sport = :$port" 2>/dev/null | grep -q .; then
      case " ${cluster_ports:-} " in *" $port "*) continue ;; esac
      cluster_ports="${cluster_ports:-} $port"
      echo "$port"
      return
    fi
  done
}

# Stops the daemons this shell started, the last started first (slurmd, slurmctld, munged),
# each by its process id: a polite TERM, then KILL after five seconds.
cluster_stop() {
  local pid i
  for (( i=${#cluster_pids[@]}-1; i>=0; i-- )); do
    pid=${cluster_pids[$i]}
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  cluster_pids=()
}

cluster_log_tail() {
  local f
  for f in "$cluster_dir"/log/*; do
    [ -e "$f" ] || continue
    echo "---- $f" >&2
    tail -n 20 "$f" >&2
  done
}

# Waits until the node answers as idle, or fails after $1 seconds.
cluster_wait_idle() {
  local limit=$1 state
  for _ in $(seq 1 $(( limit * 4 ))); do
    state=$(sinfo -h -N -o '%T' 2>/dev/null | head -n1)
    case "$state" in idle*) return 0 ;; esac
    sleep 0.25
  done
  echo "cluster: the node did not become idle (state '${state:-none}')" >&2
  cluster_log_tail
  return 1
}

cluster_start() {
  cluster_dir=$1
  trap 'cluster_stop; cluster_after_stop' EXIT
  trap 'exit 130' INT TERM
  local host cpus ctld_port d_port
  host=$(hostname -s)
  cpus=$(nproc)
  mkdir -p "$cluster_dir"/{munge,state,spool,log,run}
  chmod 700 "$cluster_dir"/munge
  head -c 1024 /dev/urandom > "$cluster_dir/munge/munge.key"
  chmod 400 "$cluster_dir/munge/munge.key"
  local sock="$cluster_dir/munge/munge.socket"
  munged --foreground --force --key-file="$cluster_dir/munge/munge.key" --socket="$sock" \
    --pid-file="$cluster_dir/run/munged.pid" --log-file="$cluster_dir/log/munged.log" \
    --seed-file="$cluster_dir/munge/munged.seed" >>"$cluster_dir/log/munged.out" 2>&1 &
  cluster_pids+=($!)
  for _ in $(seq 1 40); do [ -S "$sock" ] && break; sleep 0.1; done
  [ -S "$sock" ] || { echo "cluster: munged did not start" >&2; cluster_log_tail; return 1; }

  ctld_port=$(cluster_free_port)
  d_port=$(cluster_free_port)
  cat > "$cluster_dir/slurm.conf" <<CONF
ClusterName=tavrotest
SlurmctldHost=$host(127.0.0.1)
SlurmUser=root
SlurmdUser=root
SlurmctldPort=$ctld_port
SlurmdPort=$d_port
AuthType=auth/munge
AuthInfo=socket=$sock
CredType=cred/munge
StateSaveLocation=$cluster_dir/state
SlurmdSpoolDir=$cluster_dir/spool
SlurmctldPidFile=$cluster_dir/run/slurmctld.pid
SlurmdPidFile=$cluster_dir/run/slurmd.pid
SlurmctldLogFile=$cluster_dir/log/slurmctld.log
SlurmdLogFile=$cluster_dir/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
JobCompType=jobcomp/filetxt
JobCompLoc=$cluster_dir/log/jobcomp.txt
MpiDefault=none
MailProg=/bin/true
ReturnToService=2
MinJobAge=300
SlurmctldTimeout=30
SlurmdTimeout=30
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=batch Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
  export SLURM_CONF="$cluster_dir/slurm.conf"
  slurmctld -D -i -f "$SLURM_CONF" >>"$cluster_dir/log/slurmctld.out" 2>&1 &
  cluster_pids+=($!)
  slurmd -D -f "$SLURM_CONF" -N "$host" >>"$cluster_dir/log/slurmd.out" 2>&1 &
  cluster_pids+=($!)
  cluster_wait_idle 30
}
