// `tavro batch` end to end: the pool of runs, the parametric form, the record of each run and
// the result tables, run as separate processes on tiny inputs in a temporary directory.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "batch/batch_plan.h"
#include "batch/batch_record.h"
#include "batch/csv_table.h"
#include "cli/exit_status.h"
#include "command_process.h"
#include "test_support.h"

namespace tavro {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// The cap thickness is not a number: an input data error (result code 103).
std::string badInput() { return testing::replaced(testing::exampleInput("pile_group_3d"), "240.0 144.0 48.0\n", "240.0 144.0 X\n"); }

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
    lines.push_back(text.substr(from, at - from));
  }
  return lines;
}

// An input that runs for many seconds: the pile group example with its first load case made
// 99 times over (100 load cases, the capacity) and its combination 100 times.
std::string longInput() {
  const std::vector<std::string> lines = linesOf(testing::exampleInput("pile_group_3d"));
  // Lines 9 to 19 are load case 1, 20 to 31 load case 2, 32 the combinations' heading,
  // 33 their counts, 34 to 43 the combination.
  EXPECT_EQ(lines[7], "2 0 2 5 0");
  EXPECT_EQ(lines[31], "C2 - LOAD COMBINATIONS");
  EXPECT_EQ(lines[43].rfind("C3 -", 0), 0u);
  std::string text;
  auto add = [&text, &lines](std::size_t first, std::size_t last, int times) {
    for (int k = 0; k < times; ++k) {
      for (std::size_t i = first; i <= last; ++i) text += lines[i - 1] + "\n";
    }
  };
  add(1, 7, 1);
  text += "100 0 2 5 0\n";
  add(9, 31, 1);
  add(9, 19, 98);
  add(32, 32, 1);
  text += "100 0 0 0 0\n";
  add(34, 43, 100);
  add(44, lines.size(), 1);
  return text;
}

// An input of a fraction of a second at most: the plane abutment example.
std::string quickInput() {
  return testing::readFile(
      (fs::path(TAVRO_SOURCE_DIR) / "examples" / "abutment_2d" / "abutment_2d.inp").string());
}

using Outcome = testing::CommandOutcome;
using Command = testing::CommandProcess;

bool holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The processes whose parent is `parent`, from /proc.
std::set<pid_t> childrenOf(pid_t parent) {
  std::set<pid_t> children;
  for (const fs::directory_entry& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = testing::readFile((e.path() / "stat").string());
    // pid (comm) state ppid ...: the command name may hold blanks, so read after its ')'.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent) {
      children.insert(static_cast<pid_t>(std::stoi(name)));
    }
  }
  return children;
}

// Whether a process of that id still exists (a zombie counts: it has not been waited for).
bool alive(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

// The processes whose command line names `part`, from /proc.
std::set<pid_t> processesNaming(const std::string& part) {
  std::set<pid_t> found;
  for (const fs::directory_entry& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (holds(testing::readFile((e.path() / "cmdline").string()), part)) {
      found.insert(static_cast<pid_t>(std::stoi(name)));
    }
  }
  return found;
}

// A batch.csv as a table of named columns, read with the table reader of the parametric form.
struct Table {
  batch::CsvTable csv;
  std::string cell(std::size_t row, const std::string& column) const {
    for (std::size_t c = 0; c < csv.header.size(); ++c) {
      if (csv.header[c] == column) return csv.rows.at(row).fields.at(c);
    }
    ADD_FAILURE() << "no column " << column;
    return {};
  }
};

class BatchCommand : public ::testing::Test {
 protected:
  testing::TempDir dir;
  testing::TempDir logs;

  std::string file(const std::string& name) const { return dir.file(name); }
  Outcome run(const std::vector<std::string>& args) {
    return Command(args, dir.path(), logs.path()).wait();
  }
  Table table(const std::string& csv) const {
    Table t;
    const std::string problem = batch::readCsvTable(testing::readFile(file(csv)), t.csv);
    EXPECT_EQ(problem, "") << csv;
    return t;
  }
  json readJson(const std::string& name) const {
    return json::parse(testing::readFile(file(name)), nullptr, false);
  }
};

// A good input, a bad one and one that outlasts the time limit: the batch runs all three,
// records each with its reason, and exits 1 because runs failed.
TEST_F(BatchCommand, FailingAndTimedOutRunsAreRecordedAndTheBatchGoesOn) {
  fs::create_directory(file("in"));
  testing::writeFile(file("in/a_good.inp"), quickInput());
  testing::writeFile(file("in/b_bad.inp"), badInput());
  testing::writeFile(file("in/c_long.inp"), longInput());
  testing::writeFile(file("in/notes.txt"), "not an input\n");
  const Outcome o = run({"batch", "in", "--jobs", "3", "--timeout", "2", "--outdir", "out"});
  ASSERT_TRUE(o.exited);
  EXPECT_EQ(o.status, cli::kExitAnalysisError) << o.err;

  const Table t = table("out/batch.csv");
  ASSERT_EQ(t.csv.rows.size(), 3u);
  struct Expected {
    const char* name;
    const char* outcome;
    const char* exitStatus;
    const char* reason;  // a part of it
  };
  const Expected expected[] = {
      {"a_good", "completed", "0", ""},
      {"b_bad", "failed", "5", "b_bad.inp, line 6: expected a real for capThickness, found 'X'"},
      {"c_long", "failed", "4", "timed out after 2 s: stopped through its stop request"},
  };
  for (std::size_t k = 0; k < 3; ++k) {
    const Expected& e = expected[k];
    EXPECT_EQ(t.cell(k, "name"), e.name);
    EXPECT_EQ(t.cell(k, "input"), file(std::string("in/") + e.name + ".inp"));
    EXPECT_EQ(t.cell(k, "outcome"), e.outcome) << e.name;
    EXPECT_EQ(t.cell(k, "exit_status"), e.exitStatus) << e.name;
    EXPECT_TRUE(holds(t.cell(k, "reason"), e.reason)) << e.name << ": " << t.cell(k, "reason");
    if (std::string(e.reason).empty()) {
      EXPECT_EQ(t.cell(k, "reason"), "");
    }
    // Each run's files in its own folder, its record written last.
    const json record = readJson(std::string("out/") + e.name + "/batch-record.json");
    EXPECT_EQ(record.value("outcome", ""), e.outcome) << e.name;
    EXPECT_TRUE(fs::exists(file(std::string("out/") + e.name + "/batch-run.log")));
  }
  EXPECT_EQ(t.cell(1, "reason").rfind("input data error (exit status 5): /", 0), 0u);
  // The timed-out run stopped cleanly: its report ends with the stop message, and its
  // stop-request file is set back for a later run of the same files.
  EXPECT_TRUE(holds(testing::readFile(file("out/c_long/c_long.out")), "STOPPED BY USER"));
  EXPECT_EQ(testing::readFile(file("out/c_long/c_long.stop")), "0\n");
  // The bad run's own message is in its log.
  EXPECT_TRUE(holds(testing::readFile(file("out/b_bad/batch-run.log")), "result code 103"));

  // The good run's figures are those of its own results: the axial force and the shear named
  // are those of the pile and analysis named, and no pile head of any load case or
  // combination carries more; the cap displacement is that of the analysis named.
  const json results = readJson("out/a_good/a_good.json");
  const double axial = std::stod(t.cell(0, "axial_force"));
  const double shear = std::stod(t.cell(0, "shear"));
  int analyses = 0;
  for (const json& a : results["analyses"]) {
    const std::string kind = a["kind"];
    if (kind != "loadCase" && kind != "combination") continue;
    ++analyses;
    const std::string name = (kind == "loadCase" ? "load case " : "combination ") +
                             std::to_string(a["number"].get<int>());
    for (const json& p : a["piles"]) {
      const json& f = p["local"]["force"];
      const double x = f["x"], y = f["y"], z = f["z"];
      EXPECT_LE(std::fabs(x), std::fabs(axial));
      EXPECT_LE(std::hypot(y, z), shear);
      const std::string pile = std::to_string(p["pile"].get<int>());
      if (name == t.cell(0, "axial_analysis") && pile == t.cell(0, "axial_pile")) {
        EXPECT_EQ(x, axial);
      }
      if (name == t.cell(0, "shear_analysis") && pile == t.cell(0, "shear_pile")) {
        EXPECT_EQ(std::hypot(y, z), shear);
      }
    }
    if (name == t.cell(0, "cap_analysis")) {
      EXPECT_EQ(std::stod(t.cell(0, "cap_y")), a["cap"]["displacement"]["y"].get<double>());
    }
  }
  EXPECT_EQ(t.cell(0, "analyses"), std::to_string(analyses));
  EXPECT_NE(t.cell(0, "cap_analysis"), "");
  EXPECT_EQ(t.cell(0, "force_unit"), "LBS");
  EXPECT_EQ(t.cell(1, "axial_force"), "");

  const json whole = readJson("out/batch.json");
  EXPECT_EQ(whole["counts"]["completed"], 1);
  EXPECT_EQ(whole["counts"]["failed"], 2);
  EXPECT_EQ(whole["runs"][2]["exit_status"], 4);
  // The short table on the terminal: a line per run and the counts.
  EXPECT_TRUE(holds(o.out, "3 runs: 1 completed, 0 incomplete, 2 failed")) << o.out;
  EXPECT_TRUE(holds(o.out, "timed out after 2 s")) << o.out;
  // The progress on a stderr that is not a terminal: a plain line per event.
  EXPECT_TRUE(holds(o.err, "c_long: time limit reached, stop requested")) << o.err;
  EXPECT_TRUE(holds(o.err, "3/3 done, 0 running, 2 failed")) << o.err;
}

// Ctrl-C stops every running run through its stop-request file, starts no other, waits for
// them, leaves no process behind and exits with the stopped status.
TEST_F(BatchCommand, InterruptStopsEveryRunAndLeavesNoProcess) {
  fs::create_directory(file("in"));
  for (const char* name : {"a", "b", "c"}) testing::writeFile(file(std::string("in/") + name + ".inp"), longInput());
  Command batchRun({"batch", "in", "--jobs", "2", "--outdir", "out"}, dir.path(), logs.path());
  // Both runs of the first pair under way: their progress files are written.
  std::set<pid_t> children;
  for (int k = 0; k < 400; ++k) {
    children = childrenOf(batchRun.pid());
    if (children.size() == 2 && fs::exists(file("out/a/a.progress")) &&
        fs::exists(file("out/b/b.progress"))) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ASSERT_EQ(children.size(), 2u);
  ASSERT_EQ(kill(batchRun.pid(), SIGINT), 0);
  const Outcome o = batchRun.wait();
  ASSERT_TRUE(o.exited) << "ended by signal " << o.status;
  EXPECT_EQ(o.status, cli::kExitStopped) << o.err;
  for (pid_t child : children) EXPECT_FALSE(alive(child)) << child;
  EXPECT_TRUE(processesNaming(dir.path().string()).empty());

  const Table t = table("out/batch.csv");
  ASSERT_EQ(t.csv.rows.size(), 3u);
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(t.cell(k, "outcome"), "failed");
    EXPECT_EQ(t.cell(k, "exit_status"), "4");
    EXPECT_EQ(t.cell(k, "reason"), "the batch was stopped by Ctrl-C: stopped through its stop request");
  }
  EXPECT_TRUE(holds(testing::readFile(file("out/a/a.out")), "STOPPED BY USER"));
  EXPECT_EQ(t.cell(2, "reason"), "not run: the batch was stopped by Ctrl-C");
  EXPECT_FALSE(fs::exists(file("out/c")));
  EXPECT_TRUE(holds(o.err, "batch: interrupted (Ctrl-C), stop requested")) << o.err;
}

// A batch run again skips the runs whose results are complete and whose input is unchanged;
// a changed input runs again, and --force runs every one again.
TEST_F(BatchCommand, RerunSkipsCompleteRunsUnlessChangedOrForced) {
  fs::create_directory(file("in"));
  testing::writeFile(file("in/p.inp"), quickInput());
  testing::writeFile(file("in/q.inp"), quickInput());
  testing::writeFile(file("in/r.inp"), badInput());
  const std::vector<std::string> args = {"batch", "in", "--outdir", "out", "--jobs", "2"};
  ASSERT_EQ(run(args).status, cli::kExitAnalysisError);
  // A report removed shows whether a run was made again.
  auto removeReports = [this]() {
    for (const char* name : {"p", "q", "r"}) fs::remove(file(std::string("out/") + name + "/" + name + ".out"));
  };
  auto reran = [this](const char* name) {
    return fs::exists(file(std::string("out/") + name + "/" + name + ".out"));
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    bool force;
    bool p, q, r;  // which runs are made again
  };
  const Step steps[] = {
      {"unchanged", [] {}, false, false, false, true},
      {"q's input changed",
       [this] { testing::writeFile(file("in/q.inp"), testing::replaced(quickInput(), "EARTH PRESSURE AND SUPERSTRUCTURE", "EARTH PRESSURE AND SUPERSTRUCTURE 2")); },
       false, false, true, true},
      {"p's results removed", [this] { fs::remove(file("out/p/p.json")); }, false, true, false, true},
      {"forced", [] {}, true, true, true, true},
  };
  for (const Step& s : steps) {
    removeReports();
    s.change();
    std::vector<std::string> a = args;
    if (s.force) a.push_back("--force");
    const Outcome o = run(a);
    EXPECT_EQ(o.status, cli::kExitAnalysisError) << s.what << ": " << o.err;
    EXPECT_EQ(reran("p"), s.p) << s.what;
    EXPECT_EQ(reran("q"), s.q) << s.what;
    EXPECT_EQ(reran("r"), s.r) << s.what;
    // Skipped runs keep their row in the tables.
    const Table t = table("out/batch.csv");
    ASSERT_EQ(t.csv.rows.size(), 3u) << s.what;
    EXPECT_EQ(t.cell(0, "outcome"), "completed") << s.what;
    EXPECT_EQ(t.cell(1, "outcome"), "completed") << s.what;
    EXPECT_NE(t.cell(0, "axial_force"), "") << s.what;
  }
}

// The template of the parametric tests: the title and the cap thickness come from the table;
// a brace of the title itself is written doubled.
std::string templateText() {
  return testing::replaced(testing::replaced(quickInput(),
                           "BRIDGE ABUTMENT ON TWO ROWS OF HP 14X73 PILES - PLANE FRAME (LB, IN)\n",
                           "PILE {{A}} {title}\n"),
                  "144.0 360.0 36.0\n", "144.0 360.0 { thickness }\n");
}

// The files that the commands hidden in the names and values would make: "pwned1" to
// "pwned6", anywhere below `root`.
std::vector<fs::path> filesMadeByCode(const fs::path& root) {
  std::vector<fs::path> found;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    const std::string name = e.path().filename().string();
    if (name.size() == 6 && name.rfind("pwned", 0) == 0) found.push_back(e.path());
  }
  return found;
}

// Values and file names that a shell would read as code are data: the values land in the
// inputs as they stand, the files are found by their names, and nothing is executed.
TEST_F(BatchCommand, TemplateValuesAndFileNamesAreDataNeverCode) {
  const std::string hostile = "$(touch pwned1); echo \"hi\" 'x' `touch pwned2`";
  const std::string folder = "my study $HOME;`touch pwned3`";
  fs::create_directory(file(folder));
  const std::string templ = folder + "/t 'q\" $(touch pwned4);`x`.inp";
  const std::string params = folder + "/p $x;`touch pwned5`.csv";
  testing::writeFile(file(templ), templateText());
  // The table quotes the value that holds quotes, and doubles its quotes.
  testing::writeFile(file(params), " title , thickness\r\n\"$(touch pwned1); echo \"\"hi\"\" "
                                   "'x' `touch pwned2`\",36.0\r\nplain,48.0\r\n");
  const Outcome o = run({"batch", "--template", templ, "--table", params, "--outdir", "out"});
  ASSERT_EQ(o.status, cli::kExitCompleted) << o.err;
  EXPECT_EQ(testing::readLines(file("out/1/1.inp")).front(), "PILE {A} " + hostile);
  EXPECT_EQ(testing::readLines(file("out/2/2.inp"))[5], "144.0 360.0 48.0");
  EXPECT_EQ(readJson("out/1/1.json").value("title", ""), "PILE {A} " + hostile);
  EXPECT_TRUE(filesMadeByCode(dir.path()).empty());
  const Table t = table("out/batch.csv");
  ASSERT_EQ(t.csv.rows.size(), 2u);
  EXPECT_EQ(t.cell(0, "title"), hostile);
  EXPECT_EQ(t.cell(0, "thickness"), "36.0");
  EXPECT_EQ(t.cell(1, "thickness"), "48.0");
  EXPECT_EQ(t.cell(1, "name"), "2");
  EXPECT_EQ(readJson("out/batch.json")["runs"][0]["parameters"]["title"], hostile);

  // The same names as input files of a batch of files.
  const std::string input = folder + "/a b $(touch pwned6);`x` 'q\".inp";
  testing::writeFile(file(input), quickInput());
  const Outcome files = run({"batch", input, "--outdir", "out2"});
  ASSERT_EQ(files.status, cli::kExitCompleted) << files.err;
  const std::string stem = "a b $(touch pwned6);`x` 'q\"";
  EXPECT_TRUE(fs::exists(file("out2/" + stem + "/" + stem + ".json")));
  EXPECT_EQ(table("out2/batch.csv").cell(0, "name"), stem);
  EXPECT_TRUE(filesMadeByCode(dir.path()).empty());
}

// The row numbers name the runs, zero-padded to the width of the row count.
TEST_F(BatchCommand, RowNamesArePaddedToTheWidthOfTheRowCount) {
  testing::writeFile(file("t.inp"), templateText());
  std::string rows = "title,thickness\n";
  for (int k = 1; k <= 10; ++k) rows += "R" + std::to_string(k) + ",36.0\n";
  testing::writeFile(file("p.csv"), rows);
  const Outcome o = run({"batch", "--template", "t.inp", "--table", "p.csv", "-q"});
  ASSERT_EQ(o.status, cli::kExitCompleted) << o.err;
  EXPECT_EQ(o.out, "");
  for (const char* name : {"01", "09", "10"}) {
    EXPECT_TRUE(fs::exists(file(std::string("batch.results/") + name + "/" + name + ".json"))) << name;
  }
  EXPECT_EQ(table("batch.results/batch.csv").cell(8, "title"), "R9");
}

// A template or table that cannot make the inputs is refused, naming its file and line, before
// anything is written or run.
TEST_F(BatchCommand, TemplateErrorsNameTheLineBeforeAnythingRuns) {
  struct Case {
    const char* what;
    std::string templ;
    std::string table;
    std::string message;
  };
  const std::string good = templateText();
  const Case cases[] = {
      {"placeholder without a column", testing::replaced(good, "EARTH PRESSURE AND SUPERSTRUCTURE", "{load}"),
       "title,thickness\nA,36.0\n",
       "t.inp, line 11: the placeholder {load} has no column in the table 'p.csv'"},
      {"column without a placeholder", good, "title,thickness,depth\nA,36.0,1\n",
       "p.csv, line 1: the column 'depth' is used by no placeholder of the template 't.inp'"},
      {"row with too few fields", good, "title,thickness\nA,36.0\nB\n",
       "p.csv, line 3: 1 field where the header has 2"},
      {"row with too many fields", good, "title,thickness\n\"A,\nB\",36.0,7\n",
       "p.csv, line 2: 3 fields where the header has 2"},
      {"header only", good, "title,thickness\n", "p.csv, line 1: the table has a header but no rows"},
      {"empty table", good, "", "p.csv, line 1: the table is empty"},
      {"quote left open", good, "title,thickness\n\"A,36.0\n", "p.csv, line 2: a quoted field is not closed"},
      {"brace left open", testing::replaced(good, "EARTH PRESSURE AND SUPERSTRUCTURE", "SERVICE {load"), "title,thickness\nA,36.0\n",
       "t.inp, line 11: a '{' without its '}' on the same line"},
      {"value with a line break", good, "title,thickness\n\"A\nB\",36.0\n",
       "p.csv, line 2: the value of 'title' holds a line break"},
  };
  testing::writeFile(file("t.inp"), good);
  for (const Case& c : cases) {
    testing::writeFile(file("t.inp"), c.templ);
    testing::writeFile(file("p.csv"), c.table);
    const Outcome o = run({"batch", "--template", "t.inp", "--table", "p.csv", "--outdir", "out"});
    EXPECT_EQ(o.status, cli::kExitInputError) << c.what;
    EXPECT_EQ(o.err.rfind("tavro batch: " + c.message, 0), 0u) << o.err;
    EXPECT_FALSE(fs::exists(file("out"))) << c.what;
  }
}

// One run of a batch folder's plan as its own process, and the tables written again from the
// records: a run without a record is failed with the reason that it did not end.
TEST_F(BatchCommand, TaskRunsOneRunOfThePlanAndCollectWritesTheTables) {
  fs::create_directory(file("in"));
  testing::writeFile(file("in/p.inp"), quickInput());
  testing::writeFile(file("in/r.inp"), badInput());
  ASSERT_EQ(run({"batch", "in", "--outdir", "out", "-q"}).status, cli::kExitAnalysisError);
  batch::BatchPlan plan;
  std::string problem;
  ASSERT_TRUE(batch::readBatchPlan(file("out/batch-runs.json"), plan, problem)) << problem;
  ASSERT_EQ(plan.runs.size(), 2u);
  EXPECT_EQ(plan.runs[0].input, fs::path(file("in/p.inp")));
  EXPECT_EQ(plan.runs[0].outdir, fs::path(file("out/p")));

  fs::remove_all(file("out/p"));
  const Outcome collected = run({"batch", "--collect", "out"});
  EXPECT_EQ(collected.status, cli::kExitAnalysisError);
  EXPECT_EQ(table("out/batch.csv").cell(0, "reason"), "no record: the run did not end");
  EXPECT_TRUE(holds(collected.out, "no record: the run did not end")) << collected.out;

  const Outcome task = run({"batch-task", "out", "1"});
  EXPECT_EQ(task.status, cli::kExitCompleted) << task.err;
  EXPECT_TRUE(fs::exists(file("out/p/batch-record.json")));
  EXPECT_TRUE(fs::exists(file("out/p/p.json")));
  const Outcome bad = run({"batch-task", "out", "2"});
  EXPECT_EQ(bad.status, cli::kExitAnalysisError);
  EXPECT_EQ(run({"batch", "--collect", "out", "-q"}).status, cli::kExitAnalysisError);
  const Table t = table("out/batch.csv");
  EXPECT_EQ(t.cell(0, "outcome"), "completed");
  EXPECT_EQ(t.cell(1, "outcome"), "failed");

  for (const char* index : {"0", "3", "x", ""}) {
    const Outcome o = run({"batch-task", "out", index});
    EXPECT_EQ(o.status, cli::kExitUsage) << index;
    EXPECT_TRUE(holds(o.err, "is not a run of the plan (1 to 2)")) << o.err;
  }
  EXPECT_EQ(run({"batch-task", "nowhere", "1"}).status, cli::kExitFiles);
}

TEST_F(BatchCommand, CommandLineProblemsAreToldBeforeAnythingRuns) {
  fs::create_directory(file("in"));
  fs::create_directory(file("in2"));
  fs::create_directory(file("empty"));
  testing::writeFile(file("in/p.inp"), quickInput());
  testing::writeFile(file("in2/p.inp"), quickInput());
  struct Case {
    std::vector<std::string> args;
    std::string message;  // the first line on stderr
  };
  const std::string inputs = file("in/p.inp") + "' and '" + file("in2/p.inp");
  const Case cases[] = {
      {{"batch"}, "tavro batch: no input data file or folder given"},
      {{"batch", "in", "--jobs", "0"}, "tavro batch: --jobs needs a whole number from 1 to 1024, not '0'"},
      {{"batch", "in", "-j"}, "tavro batch: --jobs needs a whole number from 1 to 1024, not ''"},
      {{"batch", "in", "--timeout", "-1"}, "tavro batch: --timeout needs a number of seconds above 0, not '-1'"},
      {{"batch", "in", "--timeout=0"}, "tavro batch: --timeout needs a number of seconds above 0, not '0'"},
      {{"batch", "in", "--outdir="}, "tavro batch: --outdir needs a directory"},
      {{"batch", "--template", "t.inp"}, "tavro batch: --template needs --table"},
      {{"batch", "--table", "p.csv"}, "tavro batch: --table needs --template"},
      {{"batch", "in", "--template", "t.inp", "--table", "p.csv"},
       "tavro batch: inputs and --template do not go together: the template makes the inputs"},
      {{"batch", "in", "--fast"}, "tavro batch: unknown option '--fast'"},
      {{"batch", "in", "--force=later"}, "tavro batch: --force takes no value"},
      {{"batch", "in", "--", "--fast"}, "tavro batch: the input '--fast' does not exist"},
      {{"batch", "--collect", "out", "in"}, "tavro batch: --collect DIR takes no inputs, template or table"},
      {{"batch", "in", "in2"},
       "tavro batch: the inputs '" + inputs + "' have the same stem 'p', so their files would share DIR/p: rename one or run them in two batches"},
      {{"batch", "missing.inp"}, "tavro batch: the input 'missing.inp' does not exist"},
      {{"batch", "empty"}, "tavro batch: the folder 'empty' holds no .inp file"},
  };
  for (const Case& c : cases) {
    const Outcome o = run(c.args);
    EXPECT_EQ(o.status, cli::kExitUsage) << c.message;
    EXPECT_EQ(o.err.substr(0, o.err.find('\n')), c.message);
    EXPECT_FALSE(fs::exists(file("batch.results"))) << c.message;
  }
  const Outcome help = run({"batch", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: tavro batch INPUT...", 0), 0u) << help.out;
}

}  // namespace
}  // namespace tavro
