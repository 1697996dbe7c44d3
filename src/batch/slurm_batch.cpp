/*
 * Submits a planned batch to Slurm as a job array and follows it to its end. findSlurmPrograms
 * locates the client programs. submitSlurmArray writes the job script and log folder, runs sbatch
 * and only then saves the job id and task list in the job file that readSlurmJob later checks and
 * loads. followSlurmArray polls squeue with growing pauses until every task has left the queue,
 * then asks scontrol for final states. slurmReasonsNow asks scontrol alone, for a batch collected
 * after the fact. Both followers need a SlurmJob whose tasks are ascending, as readSlurmJob
 * enforces.
 */
#include "batch/slurm_batch.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "batch/slurm_process.h"

namespace tavro::batch {

namespace fs = std::filesystem;

bool findSlurmPrograms(std::string_view searchPath, bool follow, SlurmPrograms& programs,
                       std::string& problem) {
  // Reset first, so a program not needed (squeue and scontrol without `follow`) stays an empty
  // path rather than keeping an old value.
  programs = SlurmPrograms{};
  struct Wanted {
    const char* name;
    fs::path* where;
    bool needed;
  };
  // Order matters: the first missing program is the one named, so an empty search path reports
  // sbatch even when following.
  const Wanted wanted[] = {{"sbatch", &programs.sbatch, true},
                           {"squeue", &programs.squeue, follow},
                           {"scontrol", &programs.scontrol, follow}};
  for (const Wanted& w : wanted) {
    if (!w.needed) continue;
    *w.where = findOnPath(w.name, searchPath);
    if (w.where->empty()) {
      problem = std::string("Slurm's ") + w.name +
                " is not on the search path (PATH): run this on a machine that submits to the "
                "cluster, or without --slurm to run the batch here";
      return false;
    }
  }
  return true;
}

namespace {

bool writeText(const fs::path& file, const std::string& text, std::string& problem) {
  // The stream is checked only after close, so a failure to open, write or flush all end in the
  // same problem text.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    problem = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace

bool writeSlurmJob(const fs::path& dir, const SlurmJob& job, std::string& problem) {
  // ordered_json keeps the keys in the order set here; readSlurmJob accepts only format 1.
  nlohmann::ordered_json doc;
  doc["format"] = 1;
  doc["job_id"] = job.jobId;
  doc["tasks"] = job.tasks;
  return writeText(dir / kSlurmJobFileName, doc.dump(2) + "\n", problem);
}

bool readSlurmJob(const fs::path& dir, SlurmJob& job, std::string& problem) {
  const fs::path file = dir / kSlurmJobFileName;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problem = "cannot read " + file.string();
    return false;
  }
  // Parsing with exceptions off turns bad JSON into a discarded value, which fails is_object below
  // instead of throwing.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  std::string id;
  const bool fields = doc.is_object() && doc.value("format", 0) == 1 &&
                      doc.contains("job_id") && doc["job_id"].is_string() &&
                      doc.contains("tasks") && doc["tasks"].is_array() && !doc["tasks"].empty();
  bool tasksRead = fields;
  std::vector<int> tasks;
  if (fields) {
    for (const nlohmann::json& t : doc["tasks"]) {
      // Ascending whole numbers from 1, as the plan numbers its runs.
      if (!t.is_number_integer() || t.get<long long>() < 1 || t.get<long long>() > 1000000 ||
          (!tasks.empty() && t.get<int>() <= tasks.back())) {
        tasksRead = false;
        break;
      }
      tasks.push_back(t.get<int>());
    }
  }
  // The id must read back as itself through parseSbatchJobId, so text such as "12; rm -rf /" is
  // refused. On any refusal `job` is left as it was.
  if (tasksRead && parseSbatchJobId(doc["job_id"].get<std::string>(), id) &&
      id == doc["job_id"].get<std::string>()) {
    job.jobId = id;
    job.tasks = tasks;
    return true;
  }
  problem = file.string() + " is not the job file of a batch submitted to Slurm";
  return false;
}

bool submitSlurmArray(const SlurmPrograms& programs, const fs::path& tavro,
                      const SlurmSubmission& submission, std::string& jobId,
                      std::string& problem) {
  std::error_code ec;
  // Order: log folder, old job file removed, script, sbatch, job file. The new job file is written
  // only once an id is read, so a refused submission leaves no job file at all.
  fs::create_directories(submission.dir / kSlurmLogFolder, ec);
  if (ec) {
    problem = "cannot make " + (submission.dir / kSlurmLogFolder).string() + ": " + ec.message();
    return false;
  }
  // A job file of an earlier submission would name a job that is not this one.
  fs::remove(submission.dir / kSlurmJobFileName, ec);
  if (!writeText(submission.dir / kSlurmScriptName, slurmJobScript(tavro, submission.dir),
                 problem)) {
    return false;
  }
  const ProgramResult result = runProgram(programs.sbatch, sbatchArguments(submission));
  if (!result.started || result.exitStatus != 0) {
    problem = "the job was not submitted: " + describeFailure(programs.sbatch, result);
    return false;
  }
  // The id is taken from sbatch's standard output; output that yields none is a failed submission
  // even with exit status 0.
  if (!parseSbatchJobId(result.output, jobId)) {
    problem = "sbatch printed no job id: '" + result.output + "'";
    return false;
  }
  return writeSlurmJob(submission.dir, SlurmJob{jobId, submission.tasks}, problem);
}

namespace {

// Waits `seconds`, looking at the stop request ten times a second. True when asked to stop.
bool pause(double seconds, const FollowHooks& hooks) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  // Sleeps in slices of at most 100 ms, checking the stop request before each; the check after the
  // loop also catches a request that came in the last slice, and is the only check when `seconds`
  // is not positive.
  while (Clock::now() < end) {
    if (hooks.stopRequested && hooks.stopRequested()) return true;
    const Clock::duration left = end - Clock::now();
    std::this_thread::sleep_for(std::min<Clock::duration>(left, std::chrono::milliseconds(100)));
  }
  return hooks.stopRequested && hooks.stopRequested();
}

bool sameCount(const SlurmArrayCount& a, const SlurmArrayCount& b) {
  return a.pending == b.pending && a.running == b.running && a.ended == b.ended;
}

}  // namespace

FollowOutcome followSlurmArray(const SlurmPrograms& programs, const SlurmJob& job,
                               const FollowHooks& hooks, std::map<int, std::string>& reasons,
                               std::string& problem) {
  reasons.clear();
  std::map<int, SlurmTaskState> lastSeen;
  // Counts of -1 never match a real count, so the first listing always reaches `progress`.
  SlurmArrayCount shown{-1, -1, -1};
  double wait = hooks.firstPause;
  int failures = 0;
  while (true) {
    if (pause(wait, hooks)) return FollowOutcome::kStopped;
    // The pause grows by half each look up to the cap: with the defaults 1, 1.5, 2.25 … 15
    // seconds. It also grows after a failed look.
    wait = std::min(wait * 1.5, hooks.longestPause);
    const ProgramResult listed = runProgram(programs.squeue, squeueArguments(job.jobId));
    std::map<int, SlurmTaskState> queued;
    if (listed.started && listed.exitStatus == 0) {
      int unread = 0;
      queued = parseSqueueTasks(listed.output, unread);
      failures = 0;
    } else if (listed.started && saysJobUnknown(listed.errors)) {
      // Forgotten by the controller: every task ended a while ago.
      failures = 0;
    } else {
      // Only failures in a row count, since any answered look resets `failures`; with 2 allowed,
      // the third failure in a row gives up.
      if (++failures > hooks.failuresAllowed) {
        problem = "cannot follow Slurm job " + job.jobId + ": " +
                  describeFailure(programs.squeue, listed);
        return FollowOutcome::kFailed;
      }
      continue;
    }
    // lastSeen keeps each task's latest queued state, so a task that leaves the queue between
    // looks still has a state for slurmReasons when scontrol does not know it.
    for (const auto& [task, state] : queued) lastSeen[task] = state;
    const SlurmArrayCount count = countArrayTasks(queued, job.tasks);
    if (!sameCount(count, shown) && hooks.progress) hooks.progress(count);
    shown = count;
    // An empty listing, including the forgotten-job case, is counted like any other and ends the
    // loop once every task counts as ended.
    if (count.ended == static_cast<int>(job.tasks.size())) break;
  }
  const ProgramResult shownJob = runProgram(programs.scontrol, scontrolArguments(job.jobId));
  std::map<int, SlurmTaskState> final;
  // A failing scontrol leaves `final` empty; the reasons then rest on lastSeen alone.
  if (shownJob.started && shownJob.exitStatus == 0) {
    final = parseScontrolTasks(shownJob.output, job.jobId);
  }
  reasons = slurmReasons(final, lastSeen, job.tasks);
  return FollowOutcome::kEnded;
}

std::map<int, std::string> slurmReasonsNow(const fs::path& scontrol, const SlurmJob& job) {
  if (scontrol.empty()) return {};
  const ProgramResult shownJob = runProgram(scontrol, scontrolArguments(job.jobId));
  if (!shownJob.started || shownJob.exitStatus != 0) return {};
  const std::map<int, SlurmTaskState> known = parseScontrolTasks(shownJob.output, job.jobId);
  std::map<int, std::string> reasons;
  for (const auto& [task, state] : known) {
    // binary_search relies on job.tasks being ascending; tasks of the job that the batch does not
    // hold are skipped.
    if (!std::binary_search(job.tasks.begin(), job.tasks.end(), task)) continue;
    // A task still queued or running has not ended: its run is not missing a record yet.
    reasons[task] = isFinalSlurmState(state.state) ? slurmReasonOf(state)
                                                   : "slurm: " + state.state + ", not ended yet";
  }
  return reasons;
}

}  // namespace tavro::batch
