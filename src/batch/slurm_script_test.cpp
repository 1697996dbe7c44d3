/*
 * Checks the Slurm helpers by running what they produce. The quoted names and the job script are
 * run through a real /bin/sh, and the sbatch arguments, array field, job name and job id are
 * compared with the text each one should give. Each shell run goes through `env -i -C FOLDER`: the
 * shell starts with an empty environment in a temporary working folder. Any name that ran as a
 * command, such as an unquoted `touch`, would leave a file in that folder, so the folder staying
 * empty shows that no name ran as code.
 */
#include "batch/slurm_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch/slurm_process.h"
#include "batch/slurm_queue.h"
#include "test_support.h"

namespace tavro::batch {
namespace {

namespace fs = std::filesystem;

// Names that a shell would read as code if they were not quoted: blanks, both quotes, `$`,
// `;`, backticks, a command substitution, a glob, a line break, and a leading dash.
const std::vector<std::string> kHostileNames = {
    "plain",
    "two words",
    "it's",
    "''",
    "say \"hi\"",
    "$HOME and ${PATH}",
    "a; touch injected_semicolon",
    "`touch injected_backtick`",
    "$(touch injected_dollar)",
    "* ? [a-z]",
    "line\nbreak",
    "-n",
    "back\\slash",
    "",
};

// Each quoted name is printed as one NUL-terminated word by printf '%s\0', so the output must
// split into exactly one word equal to the name. This holds for the empty name too, whose quoted
// form '' must give one empty word rather than none.
TEST(SlurmScript, AQuotedNameIsOneWordOfTheShellUnchanged) {
  testing::TempDir dir;
  for (const std::string& name : kHostileNames) {
    SCOPED_TRACE(name);
    const ProgramResult r =
        runProgram("/usr/bin/env", {"-i", "-C", dir.path().string(), "/bin/sh", "-c",
                                    "printf '%s\\0' " + shellQuote(name)});
    ASSERT_TRUE(r.started) << r.output;
    EXPECT_EQ(r.exitStatus, 0) << r.errors;
    EXPECT_EQ(testing::wordsFromNulSeparated(r.output), std::vector<std::string>{name});
  }
  // None of the names ran as a command in the shell's working folder.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// A fake tavro that writes its arguments, NUL-separated, to the file $ARGS_OUT.
void writeFakeTavro(const fs::path& file) {
  testing::writeFile(file.string(), "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$ARGS_OUT\"\n");
  ::chmod(file.c_str(), 0755);
}

// Hostile text is put in three places: the executable's folder, the batch folder and the task
// index in SLURM_ARRAY_TASK_ID. The fake tavro records its argv, and that argv must be exactly
// batch-task, the batch folder and the index, unchanged. Since the script quotes the index, even
// "4; touch injected_index" reaches tavro as one word.
TEST(SlurmScript, TheJobScriptPassesHostileFoldersAndIndicesAsWords) {
  struct Case {
    std::string executableFolder;  // where the fake tavro lies
    std::string batchFolder;       // the batch's folder
    std::string taskId;            // SLURM_ARRAY_TASK_ID
  };
  const std::vector<Case> cases = {
      {"bin", "results", "1"},
      {"my tools", "study 'A'", "7"},
      {"$(touch injected_dollar)", "`touch injected_backtick`", "12"},
      {"a; touch injected_semicolon", "say \"hi\" $HOME", "3"},
      {"line\nbreak", "* ?", "4; touch injected_index"},
      {"it's", "-x", "$(touch injected_index)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.executableFolder + " | " + c.batchFolder + " | " + c.taskId);
    testing::TempDir dir;
    const fs::path work = dir.path() / "work";
    fs::create_directories(work);
    const fs::path tavro = dir.path() / c.executableFolder / "tavro";
    fs::create_directories(tavro.parent_path());
    writeFakeTavro(tavro);
    const fs::path batch = dir.path() / c.batchFolder;
    fs::create_directories(batch);
    const fs::path script = batch / kSlurmScriptName;
    testing::writeFile(script.string(), slurmJobScript(tavro, batch));
    const fs::path argsOut = dir.path() / "args";
    // The script is given to sh as a file to read, not run through its shebang line. After env -i,
    // the only variables are the task index and ARGS_OUT.
    const ProgramResult r = runProgram(
        "/usr/bin/env", {"-i", "-C", work.string(), "SLURM_ARRAY_TASK_ID=" + c.taskId,
                         "ARGS_OUT=" + argsOut.string(), "/bin/sh", script.string()});
    ASSERT_TRUE(r.started) << r.output;
    EXPECT_EQ(r.exitStatus, 0) << r.errors;
    const std::vector<std::string> expected = {"batch-task", batch.string(), c.taskId};
    EXPECT_EQ(testing::wordsFromNulSeparated(testing::readFile(argsOut.string())), expected);
    // work is the shell's working folder, so an injected touch would create its file there.
    EXPECT_TRUE(fs::is_empty(work)) << "a name ran as a command";
  }
}

// The tavro path holds a line break, and the batch folder holds text that would be read as an
// #SBATCH directive if it began a line. sbatch reads #SBATCH lines only before the first command,
// so the lines checked here are the ones it would read.
TEST(SlurmScript, TheJobScriptHasOneCommandAndNoNameOutsideItsQuotes) {
  const fs::path tavro = "/opt/a\nb/tavro";
  const fs::path batch = "/data/#SBATCH --mem=1\n/x";
  const std::string script = slurmJobScript(tavro, batch);
  EXPECT_EQ(script.rfind("#!/bin/sh\n", 0), 0u);
  // Every line before the command is a comment of fixed text: sbatch reads no option there.
  const std::size_t command = script.find("\nexec ");
  ASSERT_NE(command, std::string::npos);
  // at steps to the character after each '\n'. It stops at `command`, which is the '\n' just
  // before "exec", so every line from the shebang up to the command is checked.
  for (std::size_t at = 0; at < command; at = script.find('\n', at) + 1) {
    EXPECT_EQ(script[at], '#');
    EXPECT_NE(script.substr(at, 7), "#SBATCH");
  }
  // The rest of the script must be exactly the one exec line, so no name appears anywhere else in
  // it.
  EXPECT_EQ(script.substr(command + 1), "exec " + shellQuote(tavro.string()) + " batch-task " +
                                            shellQuote(batch.string()) +
                                            " \"$SLURM_ARRAY_TASK_ID\"\n");
}

// Names stay inside their own "--name=" word. "gpu; rm -rf /" and "--wrap=x" are each just the
// value of --partition, and a folder holding '%' passes through --chdir unchanged while --output
// stays fixed, relative text.
TEST(SlurmScript, SbatchArgumentsHoldEachNameAsOneArgument) {
  struct Case {
    std::string dir;
    int runs;
    int maxParallel;
    int minutes;
    std::string partition;
  };
  const std::vector<Case> cases = {
      {"/scratch/study", 8, 2, 0, ""},
      {"/scratch/study", 1, 0, 5, "short"},
      {"/scratch/a b/'q'/$HOME;`x`", 120, 10, 0, "gpu; rm -rf /"},
      {"/scratch/100%/%A_%a", 3, 0, 0, "--wrap=x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    SlurmSubmission s;
    s.dir = c.dir;
    // The tasks are 1 to runs with no gap, so the array field is one range, e.g. "1-120%10" for
    // the third case.
    for (int i = 1; i <= c.runs; ++i) s.tasks.push_back(i);
    s.maxParallel = c.maxParallel;
    s.timeLimitMinutes = c.minutes;
    s.partition = c.partition;
    const std::vector<std::string> args = sbatchArguments(s);
    std::vector<std::string> expected = {
        "--parsable", "--array=" + arrayField(s.tasks, c.maxParallel),
        "--job-name=" + slurmJobName(s.dir), "--chdir=" + c.dir,
        std::string("--output=") + kSlurmLogFolder + "/%A_%a.out"};
    if (!c.partition.empty()) expected.push_back("--partition=" + c.partition);
    if (c.minutes > 0) expected.push_back("--time=" + std::to_string(c.minutes));
    // Joining with "/" matches dir / kSlurmScriptName only because none of these folders ends with
    // a slash.
    expected.push_back(c.dir + "/" + kSlurmScriptName);
    EXPECT_EQ(args, expected);
  }
}

// Trace of {1,2,3,5,7,8}: 1 to 3 are consecutive and give "1-3", 5 stands alone, and 7 to 8 give
// "7-8". With no neighbours, "2,4,6" stays a list and "%1" follows the whole list.
TEST(SlurmScript, TheArrayNamesEveryTaskOnceAsRanges) {
  struct Case {
    std::vector<int> tasks;
    int maxParallel;
    std::string field;
  };
  const std::vector<Case> cases = {
      {{1, 2, 3, 4, 5, 6, 7, 8}, 2, "1-8%2"},
      {{1}, 0, "1"},
      {{1, 2, 3, 5, 7, 8}, 0, "1-3,5,7-8"},
      {{2, 4, 6}, 1, "2,4,6%1"},
      {{9, 10}, 0, "9-10"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(arrayField(c.tasks, c.maxParallel), c.field) << c.field;
    // Read back by the parser of Slurm's task fields, the field names the same tasks.
    EXPECT_EQ(expandArrayTasks(arrayField(c.tasks, c.maxParallel)), c.tasks) << c.field;
  }
}

// Each of ' ', ';', the quotes, '$' and the backticks becomes '_', giving "a_b__c___d_". For the
// trailing slash, the name is taken from the parent path "/s/results". The 100 x's are cut to 64
// characters: "tavro-" is 6 and the x's are 58.
TEST(SlurmScript, JobNamesKeepPlainCharactersOnly) {
  struct Case {
    std::string dir;
    std::string name;
  };
  const std::vector<Case> cases = {
      {"/s/study-1.b_2", "tavro-study-1.b_2"},
      {"/s/a b;'c'$`d`", "tavro-a_b__c___d_"},
      {"/s/results/", "tavro-results"},
      {"/s/" + std::string(100, 'x'), "tavro-" + std::string(58, 'x')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(slurmJobName(c.dir), c.name) << c.dir;
  }
}

// An id may be followed by ";CLUSTER", "\n" or "\r\n". Text that does not begin with a digit, or
// digits followed by anything else, gives false. id starts as "unset" and is compared only when
// the parse succeeds.
TEST(SlurmScript, TheJobIdIsReadFromWhatSbatchPrinted) {
  struct Case {
    std::string printed;
    bool ok;
    std::string id;
  };
  const std::vector<Case> cases = {
      {"4711\n", true, "4711"},
      {"4711", true, "4711"},
      {"4711;cluster-a\n", true, "4711"},
      {"12\r\n", true, "12"},
      {"", false, ""},
      {"\n", false, ""},
      {"Submitted batch job 12\n", false, ""},
      {"12abc\n", false, ""},
  };
  for (const Case& c : cases) {
    std::string id = "unset";
    EXPECT_EQ(parseSbatchJobId(c.printed, id), c.ok) << c.printed;
    if (c.ok) {
      EXPECT_EQ(id, c.id) << c.printed;
    }
  }
}

}  // namespace
}  // namespace tavro::batch
