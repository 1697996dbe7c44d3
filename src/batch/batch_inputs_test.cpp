#include "batch/batch_inputs.h"

#include <gtest/gtest.h>

#include "batch/parametric.h"
#include "test_support.h"

namespace tavro::batch {
namespace {
namespace fs = std::filesystem;

// Folders give their own .inp files in byte order, files stand as given, and every run is
// named after its stem with its folder under the batch folder.
TEST(BatchInputs, FoldersAndFilesInAFixedOrder) {
  testing::TempDir dir(true);
  fs::create_directories("f/sub");
  for (const char* name : {"f/b.inp", "f/A.inp", "f/a b.inp", "f/c.txt", "f/sub/d.inp", "e.dat"}) {
    testing::writeFile(name, "x\n");
  }
  fs::create_directory("f/dir.inp");  // a folder is not an input, whatever its name
  BatchPlan plan;
  ASSERT_EQ(planInputs({"e.dat", "f"}, "out", plan), "");
  std::vector<std::string> names;
  for (const BatchRun& r : plan.runs) {
    names.push_back(r.name);
    EXPECT_EQ(r.index, static_cast<int>(names.size()));
    EXPECT_EQ(r.input, fs::current_path() / (r.name == "e" ? "e.dat" : "f/" + r.name + ".inp"));
    EXPECT_EQ(r.outdir, fs::current_path() / "out" / r.name);
    EXPECT_TRUE(r.parameters.empty());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"e", "A", "a b", "b"}));
}

TEST(BatchInputs, RefusesWhatCannotBeRunAsABatch) {
  testing::TempDir dir(true);
  fs::create_directories("f");
  fs::create_directories("g");
  fs::create_directories("none");
  testing::writeFile("f/p.inp", "x\n");
  testing::writeFile("g/p.inp", "x\n");
  testing::writeFile("batch.csv.inp", "x\n");
  testing::writeFile("none/p.txt", "x\n");
  struct Case {
    std::vector<std::string> inputs;
    std::string problem;  // a part of it
  };
  const Case cases[] = {
      {{}, "no input data file given"},
      {{"missing.inp"}, "the input 'missing.inp' does not exist"},
      {{"none"}, "the folder 'none' holds no .inp file"},
      {{"f", "g"}, "have the same stem 'p'"},
      {{"f/p.inp", "f"}, "have the same stem 'p'"},
      {{"batch.csv.inp"}, "its stem 'batch.csv' is a file of the batch folder"},
  };
  for (const Case& c : cases) {
    BatchPlan plan;
    plan.parameterNames = {"kept"};
    const std::string problem = planInputs(c.inputs, "out", plan);
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    EXPECT_EQ(plan.parameterNames, std::vector<std::string>{"kept"});
  }
}

TEST(Parametric, RowNamesHaveTheWidthOfTheRowCount) {
  struct Case {
    int row, rows;
    const char* name;
  };
  const Case cases[] = {{1, 1, "1"}, {1, 9, "1"}, {1, 10, "01"}, {10, 10, "10"},
                        {7, 120, "007"}, {120, 120, "120"}, {42, 1000, "0042"}};
  for (const Case& c : cases) EXPECT_EQ(rowName(c.row, c.rows), c.name) << c.row << " of " << c.rows;
}

// Each row makes one input in its own folder, its values kept as the run's parameters; a file
// that holds the same text already is not written again.
TEST(Parametric, EveryRowMakesOneInput) {
  testing::TempDir dir(true);
  testing::writeFile("t.inp", "TITLE {name}\n{d} 2\n");
  testing::writeFile("p.csv", "name,d\nfirst,1.5\n\"a, b\",2.5\n");
  BatchPlan plan;
  std::vector<MadeInput> made;
  ASSERT_EQ(planParametric("t.inp", "p.csv", "out", plan, made), "");
  EXPECT_EQ(plan.parameterNames, (std::vector<std::string>{"name", "d"}));
  ASSERT_EQ(plan.runs.size(), 2u);
  ASSERT_EQ(made.size(), 2u);
  const fs::path out = fs::current_path() / "out";
  EXPECT_EQ(plan.runs[1].name, "2");
  EXPECT_EQ(plan.runs[1].outdir, out / "2");
  EXPECT_EQ(plan.runs[1].input, out / "2" / "2.inp");
  EXPECT_EQ(plan.runs[1].parameters,
            (std::map<std::string, std::string>{{"name", "a, b"}, {"d", "2.5"}}));
  EXPECT_EQ(made[1].file, plan.runs[1].input);
  EXPECT_EQ(made[1].text, "TITLE a, b\n2.5 2\n");
  EXPECT_FALSE(fs::exists("out"));  // planning writes nothing

  ASSERT_EQ(writeMadeInputs(made), "");
  EXPECT_EQ(testing::readFile("out/1/1.inp"), "TITLE first\n1.5 2\n");
  const auto written = fs::last_write_time("out/1/1.inp");
  fs::last_write_time("out/1/1.inp", written - std::chrono::hours(1));
  ASSERT_EQ(writeMadeInputs(made), "");
  EXPECT_EQ(fs::last_write_time("out/1/1.inp"), written - std::chrono::hours(1));
}

}  // namespace
}  // namespace tavro::batch
