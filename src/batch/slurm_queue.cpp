/*
 * Reads Slurm's reports on a job array's tasks into maps from task index to SlurmTaskState, then
 * turns those maps into counts and reason text. expandArrayTasks turns task fields such as "1-9:2"
 * into indices for both parsers. parseSqueueTasks reads the '|'-separated lines that
 * squeueArguments requests, and parseScontrolTasks reads the one-line records that
 * scontrolArguments requests. countArrayTasks classifies squeue's map through isFinalSlurmState,
 * and slurmReasons words each task through slurmReasonOf, preferring scontrol's map over squeue's.
 */
#include "batch/slurm_queue.h"

#include <array>

namespace tavro::batch {

namespace {

// A whole number of digits only, below a million (Slurm's array indices are far smaller).
bool readIndex(std::string_view text, int& value) {
  // Six digits keep the value at or below 999999, so value * 10 cannot overflow an int. On
  // failure, value may hold a partial number.
  if (text.empty() || text.size() > 6) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Always yields at least one part: empty text gives one empty part, and a trailing separator gives
// a trailing empty part.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// Slurm writes "None" where there is no reason.
std::string reasonOf(std::string_view field) {
  return field == "None" || field == "(null)" ? std::string() : std::string(field);
}

// An upper bound on the tasks of one field, so that a garbled range cannot fill the memory.
constexpr int kMaxExpandedTasks = 1000000;

}  // namespace

std::vector<int> expandArrayTasks(std::string_view field) {
  const std::size_t throttle = field.find('%');
  if (throttle != std::string_view::npos) {
    int limit = 0;
    // The throttle after '%' must be a number but is then dropped, so "1-8%2" yields 1 to 8 and
    // "1-4%" yields nothing.
    if (!readIndex(field.substr(throttle + 1), limit)) return {};
    field = field.substr(0, throttle);
  }
  std::vector<int> tasks;
  for (std::string_view part : split(field, ',')) {
    int step = 1;
    const std::size_t colon = part.find(':');
    if (colon != std::string_view::npos) {
      // A step of 0 is refused, because the loop below would never advance.
      if (!readIndex(part.substr(colon + 1), step) || step < 1) return {};
      part = part.substr(0, colon);
    }
    // A part is a single index, or first-last with last no smaller than first. "1-" fails on its
    // empty end and "4-2" on its order. Any bad part empties the whole result, so "x,1" gives
    // nothing.
    const std::size_t dash = part.find('-');
    int first = 0;
    int last = 0;
    if (dash == std::string_view::npos) {
      if (!readIndex(part, first)) return {};
      last = first;
    } else if (!readIndex(part.substr(0, dash), first) ||
               !readIndex(part.substr(dash + 1), last) || last < first) {
      return {};
    }
    for (int task = first; task <= last; task += step) {
      // The check runs before each push, so exactly a million indices fit. The count runs across
      // all parts, and indices repeated across parts, as in "2,2", are kept twice.
      if (tasks.size() >= static_cast<std::size_t>(kMaxExpandedTasks)) return {};
      tasks.push_back(task);
    }
  }
  return tasks;
}

std::vector<std::string> squeueArguments(const std::string& jobId) {
  // -r: one line per task, the pending ones too; %K the task index, %T the state, %r why.
  return {"--noheader", "--array", "--jobs=" + jobId, "--format=%K|%T|%r"};
}

std::map<int, SlurmTaskState> parseSqueueTasks(std::string_view output, int& unread) {
  std::map<int, SlurmTaskState> tasks;
  unread = 0;
  for (std::string_view line : split(output, '\n')) {
    line = trimmed(line);
    if (line.empty()) continue;
    const std::vector<std::string_view> fields = split(line, '|');
    const std::vector<int> indices =
        fields.size() == 3 ? expandArrayTasks(trimmed(fields[0])) : std::vector<int>();
    if (indices.empty() || trimmed(fields[1]).empty()) {
      ++unread;
      continue;
    }
    SlurmTaskState state;
    state.state = std::string(trimmed(fields[1]));
    state.reason = reasonOf(trimmed(fields[2]));
    for (int index : indices) tasks[index] = state;
  }
  return tasks;
}

std::vector<std::string> scontrolArguments(const std::string& jobId) {
  return {"--oneliner", "show", "job", jobId};
}

std::map<int, SlurmTaskState> parseScontrolTasks(std::string_view output,
                                                 const std::string& jobId) {
  std::map<int, SlurmTaskState> tasks;
  for (std::string_view line : split(output, '\n')) {
    // The fields this needs come before the free-text ones (command, folders), whose values
    // may hold blanks and '=': the first occurrence of each key is the one kept.
    enum { kArrayJob, kArrayTask, kState, kReason, kExit, kFields };
    static constexpr std::array<std::string_view, kFields> keys = {
        "ArrayJobId=", "ArrayTaskId=", "JobState=", "Reason=", "ExitCode="};
    std::array<std::string_view, kFields> values{};
    std::array<bool, kFields> seen{};
    // Splitting on single spaces is enough, because only a word that begins with a key can match.
    // A value with blanks, such as a command path, just becomes several words. The first match of
    // each key wins, so a later word like "ExitCode=9:9/batch.sbatch" inside the command is
    // ignored.
    for (std::string_view word : split(trimmed(line), ' ')) {
      for (int k = 0; k < kFields; ++k) {
        if (!seen[k] && word.substr(0, keys[k].size()) == keys[k]) {
          values[k] = word.substr(keys[k].size());
          seen[k] = true;
        }
      }
    }
    // Only records of this array that carry a state are kept. The controller's error text has no
    // ArrayJobId, so it yields an empty map.
    if (!seen[kArrayJob] || values[kArrayJob] != jobId || !seen[kState]) continue;
    const std::vector<int> indices = expandArrayTasks(values[kArrayTask]);
    if (indices.empty()) continue;
    SlurmTaskState state;
    state.state = std::string(values[kState]);
    state.reason = reasonOf(values[kReason]);
    if (seen[kExit]) {
      const std::size_t colon = values[kExit].find(':');
      int status = 0;
      int signal = 0;
      // "3:0" gives status 3 and signal 0. A value without ':', or with non-digits, leaves
      // hasExitCode false and both numbers 0.
      if (colon != std::string_view::npos && readIndex(values[kExit].substr(0, colon), status) &&
          readIndex(values[kExit].substr(colon + 1), signal)) {
        state.exitStatus = status;
        state.signal = signal;
        state.hasExitCode = true;
      }
    }
    for (int index : indices) tasks[index] = state;
  }
  return tasks;
}

bool isFinalSlurmState(std::string_view state) {
  static constexpr std::string_view finals[] = {
      "COMPLETED", "FAILED",    "CANCELLED",     "TIMEOUT",   "NODE_FAIL",
      "PREEMPTED", "BOOT_FAIL", "OUT_OF_MEMORY", "DEADLINE", "SPECIAL_EXIT"};
  // scontrol may add a mark to a state ("CANCELLED by 0" is squeue's long form).
  const std::string_view word = state.substr(0, state.find(' '));
  for (std::string_view f : finals) {
    if (word == f) return true;
  }
  return false;
}

std::string slurmReasonOf(const SlurmTaskState& task) {
  std::string words = "slurm: " + task.state;
  // The signal wins over the exit status: status 0 with signal 15 reads "slurm: TIMEOUT, signal
  // 15". Neither number is shown unless scontrol reported an ExitCode.
  if (task.hasExitCode && task.signal != 0) {
    words += ", signal " + std::to_string(task.signal);
  } else if (task.hasExitCode && task.exitStatus != 0) {
    words += ", exit status " + std::to_string(task.exitStatus);
  }
  // The reason only where it says more than the state: NonZeroExitCode does not.
  if (!task.reason.empty() && task.reason != "NonZeroExitCode") words += " (" + task.reason + ")";
  return words;
}

SlurmArrayCount countArrayTasks(const std::map<int, SlurmTaskState>& queued,
                                const std::vector<int>& tasks) {
  SlurmArrayCount count;
  for (int task : tasks) {
    const auto it = queued.find(task);
    // Only the exact state PENDING counts as pending, while COMPLETING, CONFIGURING or REQUEUED
    // count as running. Entries of queued that are not among tasks are never looked at.
    if (it == queued.end() || isFinalSlurmState(it->second.state)) {
      ++count.ended;
    } else if (it->second.state == "PENDING") {
      ++count.pending;
    } else {
      ++count.running;
    }
  }
  return count;
}

bool saysJobUnknown(std::string_view errors) {
  return errors.find("Invalid job id") != std::string_view::npos;
}

std::map<int, std::string> slurmReasons(const std::map<int, SlurmTaskState>& final,
                                        const std::map<int, SlurmTaskState>& lastSeen,
                                        const std::vector<int>& tasks) {
  std::map<int, std::string> reasons;
  for (int task : tasks) {
    const auto done = final.find(task);
    // scontrol's record wins, so a task that squeue last saw RUNNING but scontrol shows as FAILED
    // gets the FAILED wording.
    if (done != final.end()) {
      reasons[task] = slurmReasonOf(done->second);
      continue;
    }
    const auto seen = lastSeen.find(task);
    if (seen == lastSeen.end()) {
      reasons[task] = "slurm: the task is no longer known to Slurm";
    } else if (isFinalSlurmState(seen->second.state)) {
      reasons[task] = slurmReasonOf(seen->second);
    } else {
      reasons[task] = "slurm: left the queue while " + seen->second.state;
    }
  }
  return reasons;
}

}  // namespace tavro::batch
