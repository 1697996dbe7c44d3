// What Slurm says of the tasks of a job array: read from `squeue` while the array runs and from
// `scontrol show job` once it has ended, and put in the words of the batch's result table.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tavro::batch {

/// The state of one array task as Slurm reports it.
struct SlurmTaskState {
  std::string state;       // PENDING, RUNNING, COMPLETED, FAILED, TIMEOUT, CANCELLED, ...
  std::string reason;      // Slurm's reason ("None" dropped): JobArrayTaskLimit, NonZeroExitCode
  int exitStatus = 0;      // the task's exit status (scontrol's ExitCode before ':')
  int signal = 0;          // the signal that ended it (after ':')
  bool hasExitCode = false;  // scontrol reported an ExitCode
};

/// The task indices of an array task field: "7", "1-8%2", "3,5-6%2", "1-9:2". Empty when the
/// field is not of that form.
std::vector<int> expandArrayTasks(std::string_view field);

/// The `squeue` arguments that list every task of `jobId` still in the queue, one per line.
std::vector<std::string> squeueArguments(const std::string& jobId);

/// The tasks in the output of `squeue` run with squeueArguments(): task index to state.
/// A line that is not "TASKS|STATE|REASON" is skipped and counted in `unread`.
std::map<int, SlurmTaskState> parseSqueueTasks(std::string_view output, int& unread);

/// The `scontrol` arguments that show every record of the job array `jobId`, one per line.
std::vector<std::string> scontrolArguments(const std::string& jobId);

/// The tasks of the array `jobId` in the output of `scontrol -o show job`: task index to state.
/// A record of another job, or without an array task field, is skipped.
std::map<int, SlurmTaskState> parseScontrolTasks(std::string_view output, const std::string& jobId);

/// True when `state` is one in which a task has ended for good.
bool isFinalSlurmState(std::string_view state);

/// The words the result table gives a task that left no record: "slurm: TIMEOUT", with the
/// exit status or signal and Slurm's reason when they add something.
std::string slurmReasonOf(const SlurmTaskState& task);

/// How the tasks of an array stand: each counted once under the state last seen.
struct SlurmArrayCount {
  int pending = 0;
  int running = 0;  // running, and every other state that is not final
  int ended = 0;
};

/// The counts of the array's `tasks`, given what squeue listed (`queued`): a task that is not
/// listed, or is listed in a final state, has ended.
SlurmArrayCount countArrayTasks(const std::map<int, SlurmTaskState>& queued,
                                const std::vector<int>& tasks);

/// True when `errors` (what squeue or scontrol printed on standard error) says the job is not
/// known to the controller: it ended long enough ago to be forgotten, or never was.
bool saysJobUnknown(std::string_view errors);

/// The reason of every task of `tasks` that may have left no record, for the result table:
/// Slurm's final state from `final` (scontrol), else the state last seen in the queue
/// (`lastSeen`), else a note that Slurm no longer knows the task.
std::map<int, std::string> slurmReasons(const std::map<int, SlurmTaskState>& final,
                                        const std::map<int, SlurmTaskState>& lastSeen,
                                        const std::vector<int>& tasks);

}  // namespace tavro::batch
