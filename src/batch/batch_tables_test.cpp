/*
 * Tests the batch result tables in two ways. First, small helpers build results JSON in memory,
 * and the test checks what readRunFigures takes from it. Second, a plan of three runs is laid out
 * in a temporary folder, with a record and a results file for the first run only, and the test
 * checks the rows, batch.csv, batch.json and the terminal table that collectBatch and
 * batchTerminalTable give. batch.csv is read back through readCsvTable, so the quoting of commas
 * and quotes in names and values is checked from end to end.
 */
#include "batch/batch_tables.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "batch/csv_table.h"
#include "test_support.h"

namespace tavro::batch {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Builds one pile-head entry whose numbers are all zero except the local force components x, y and
// z. The axial force comes from local x and the shear from y and z, so a test sets only these
// three.
json pileHead(int pile, double x, double y, double z) {
  const json zero = {{"x", 0}, {"y", 0}, {"z", 0}, {"momentX", 0}, {"momentY", 0}, {"momentZ", 0}};
  json force = zero;
  force["x"] = x;
  force["y"] = y;
  force["z"] = z;
  return {{"pile", pile},
          {"global", {{"displacement", zero}, {"force", zero}, {"stress", 0}}},
          {"local", {{"displacement", zero}, {"force", force}, {"stress", 0}}}};
}

// Builds one analysis entry. A null cap gives a null cap entry, and `maxima` and `minima` become
// the two lists of extremes along the piles, so a test can place a moment in either list.
json analysis(const char* kind, int number, const char* status, json cap, json piles,
              json maxima, json minima) {
  return {{"kind", kind},
          {"number", number},
          {"name", "N"},
          {"outcome", {{"status", status}, {"text", ""}}},
          {"cap", cap.is_null() ? json() : json{{"load", json::object()}, {"displacement", cap}}},
          {"piles", piles},
          {"alongPile", json::array()},
          {"extremesAlongPiles", {{"maximum", maxima}, {"minimum", minima}}},
          {"warnings", json::array()}};
}

// Translations x, y and z with a rotation r about x; the other two rotations stay zero.
json capAt(double x, double y, double z, double r) {
  return {{"x", x}, {"y", y}, {"z", z}, {"rotationX", r}, {"rotationY", 0}, {"rotationZ", 0}};
}

// The unit is a fixed "U", so only the quantity, value, pile and depth vary between the extremes
// of a test.
json extreme(const char* quantity, double value, int pile, double depth) {
  return {{"quantity", quantity}, {"unit", "U"}, {"value", value}, {"pile", pile}, {"depth", depth}};
}

// The largest of each kind over the load cases and combinations, with where it occurs; the
// envelopes and skipped analyses take no part, and the first of equal values stays.
TEST(BatchTables, FiguresAreTheLargestOverTheAnalysesOfARun) {
  const json none = json::array();
  // Five analyses, each chosen so that one of them wins each figure. The envelope and the skipped
  // load case hold larger values, so any of them leaking in would change every expected result.
  const json results = {
      {"units", {{"force", "KN"}, {"length", "M"}}},
      {"analyses",
       {analysis("loadCase", 1, "completed", capAt(0.3, 0.4, 0.0, 0.01),
                 {pileHead(1, -100, 3, 4), pileHead(2, 250, 0, 1)},
                 {extreme("momentYZ", 70, 2, 1.5), extreme("momentY", 900, 1, 0)}, none),
        analysis("combination", 1, "partial", capAt(0.0, 0.0, 0.6, 0.02),
                 {pileHead(1, -250, 0, 2), pileHead(2, -300, 6, 8)},
                 {extreme("momentYZ", 50, 1, 0)}, {extreme("momentYZ", -80, 2, 3.0)}),
        // An envelope and a skipped analysis with larger values: neither counts.
        analysis("combinationEnvelope", 2, "completed", capAt(9, 9, 9, 9), {pileHead(1, 999, 99, 0)},
                 {extreme("momentYZ", 999, 1, 0)}, none),
        analysis("loadCase", 2, "skipped", capAt(9, 9, 9, 9), {pileHead(1, 999, 99, 0)}, none, none),
        // A row of a plane frame has its moment in the plane only; a cap without numbers.
        analysis("loadCase", 3, "noConvergenceOnCap", json{{"x", nullptr}, {"y", 0}, {"z", 0},
                 {"rotationX", 0}, {"rotationY", 0}, {"rotationZ", 0}},
                 {pileHead(3, 300, 0, 0)}, {extreme("momentZ", 80, 3, 2.0)}, none)}}};
  RunFigures f;
  ASSERT_TRUE(readRunFigures(results.dump(), f));
  EXPECT_EQ(f.forceUnit, "KN");
  EXPECT_EQ(f.lengthUnit, "M");
  // The envelope and the skipped load case are left out, giving 3. The partial combination and
  // load case 3, which did not converge on the cap, do not count as complete, giving 2 incomplete.
  EXPECT_EQ(f.analyses, 3);
  EXPECT_EQ(f.incompleteAnalyses, 2);
  ASSERT_TRUE(f.cap);
  EXPECT_EQ(f.cap->analysis, "combination 1");  // 0.6 against 0.5
  // capDisplacement holds the six numbers of the chosen analysis in the order x, y, z, rotationX,
  // rotationY, rotationZ, so index 2 is z and index 3 is the rotation about x.
  EXPECT_EQ(f.capDisplacement[2], 0.6);
  EXPECT_EQ(f.capDisplacement[3], 0.02);
  ASSERT_TRUE(f.axial);
  // The axial sizes are 100, 250, 250, 300 and 300. The -300 of combination 1 comes before the 300
  // of load case 3, and the first of equal sizes stays, so the result is the negative one.
  EXPECT_EQ(f.axial->value, -300);
  EXPECT_EQ(f.axial->pile, 2);
  EXPECT_EQ(f.axial->analysis, "combination 1");
  // Shear is the length of local y and z: (3,4) gives 5, (0,1) gives 1, (0,2) gives 2, (6,8) gives
  // 10 and (0,0) gives 0, so pile 2 of combination 1 wins.
  ASSERT_TRUE(f.shear);
  EXPECT_EQ(f.shear->value, 10);  // 6 and 8
  EXPECT_EQ(f.shear->pile, 2);
  // The 900 of momentY is passed over, while the plane-frame momentZ of 80 does compete. It ties
  // with the minimum of -80 in combination 1, which comes first, so the minimum list counts as
  // well as the maximum one.
  ASSERT_TRUE(f.moment);
  EXPECT_EQ(f.moment->value, -80);  // the first of -80 and 80
  EXPECT_EQ(f.moment->pile, 2);
  EXPECT_EQ(f.moment->depth, 3.0);
  EXPECT_EQ(f.moment->analysis, "combination 1");

  // Text that is not JSON, and JSON that is not an object, both return false, and the figures
  // passed in keep their values, as analyses stays 7.
  RunFigures kept;
  kept.analyses = 7;
  EXPECT_FALSE(readRunFigures("{\"analyses\": ", kept));
  EXPECT_FALSE(readRunFigures("[]", kept));
  EXPECT_EQ(kept.analyses, 7);
}

// Runs without a record fail with the reason given for them, or with the reason that they did
// not end; the CSV has as many fields on every line as in its header, quoted where needed.
TEST(BatchTables, RowsFromThePlanTheRecordsAndTheResults) {
  // Three runs, each in a folder of its own. The first run's name and the first parameter name and
  // value hold commas and quotes, so every writer of the tables must quote or escape them.
  testing::TempDir dir;
  BatchPlan plan;
  plan.parameterNames = {"soil, kind", "depth"};
  const char* names[] = {"a,\"1\"", "b", "c"};
  for (int k = 0; k < 3; ++k) {
    BatchRun run;
    run.index = k + 1;
    run.name = names[k];
    run.outdir = dir.path() / run.name;
    run.input = run.outdir / (run.name + ".inp");
    run.parameters = {{"soil, kind", k == 0 ? "say \"clay\"" : "sand"}, {"depth", "1"}};
    plan.runs.push_back(run);
    fs::create_directories(run.outdir);
  }
  // Only run 1 gets a record and a results file. Run 2 has neither and no reason is given for it;
  // run 3 gets its reason from collectBatch by index.
  ASSERT_EQ(writeBatchPlan(plan, dir.path() / kPlanFileName), "");
  BatchRecord done;
  done.exitStatus = 0;
  done.seconds = 1.5;
  done.outcome = kOutcomeCompleted;
  ASSERT_EQ(writeBatchRecord(done, plan.runs[0].outdir / kRecordFileName), "");
  // The results file takes the run's input stem, which is the run's name, plus ".json", in the
  // run's folder.
  testing::writeFile((plan.runs[0].outdir / "a,\"1\".json").string(),
                     json{{"units", {{"force", "LBS"}, {"length", "IN"}}},
                          {"analyses", {analysis("loadCase", 1, "completed", capAt(1, 0, 0, 0),
                                                 {pileHead(1, -5, 0, 0)}, json::array(),
                                                 json::array())}}}
                         .dump());
  BatchTables tables;
  std::string problem;
  // Run indices start at 1, so index 3 is run c. Run b gets the default reason.
  ASSERT_TRUE(collectBatch(dir.path(), {{3, "slurm: TIMEOUT"}}, tables, problem)) << problem;
  EXPECT_EQ(tables.completed, 1);
  EXPECT_EQ(tables.failed, 2);
  ASSERT_EQ(tables.rows.size(), 3u);
  EXPECT_EQ(tables.rows[1].reason, kNoRecordReason);
  EXPECT_EQ(tables.rows[2].reason, "slurm: TIMEOUT");
  // A run without a record has no exit status at all, rather than a zero.
  EXPECT_FALSE(tables.rows[2].exitStatus);

  CsvTable csv;
  ASSERT_EQ(readCsvTable(testing::readFile((dir.path() / "batch.csv").string()), csv), "");
  const std::size_t columns = csv.header.size();
  EXPECT_EQ(csv.header[3], "soil, kind");
  // Looks a field up by the name of its column, so the checks do not depend on where batch.csv
  // puts each column. A name not in the header gives a text that none of the expected values
  // equals.
  auto cell = [&](std::size_t row, const std::string& name) {
    for (std::size_t c = 0; c < columns; ++c) {
      if (csv.header[c] == name) return csv.rows[row].fields[c];
    }
    return std::string("no column ") + name;
  };
  EXPECT_EQ(cell(0, "name"), "a,\"1\"");
  EXPECT_EQ(cell(0, "soil, kind"), "say \"clay\"");
  // The seconds are written with three decimals, so 1.5 becomes 1.500.
  EXPECT_EQ(cell(0, "seconds"), "1.500");
  EXPECT_EQ(cell(0, "axial_force"), "-5");
  EXPECT_EQ(cell(0, "cap_x"), "1");
  // The run has no extremes along the piles, so its moment has no value and its cell is empty.
  EXPECT_EQ(cell(0, "moment"), "");
  EXPECT_EQ(cell(1, "outcome"), "failed");
  // Run 2 has no record, so its exit status cell is empty rather than 0.
  EXPECT_EQ(cell(1, "exit_status"), "");
  EXPECT_EQ(cell(2, "reason"), "slurm: TIMEOUT");

  // In batch.json a run without figures has null results, and the parameters are an object keyed
  // by the names as they stand, commas and quotes included.
  const json whole = json::parse(testing::readFile((dir.path() / "batch.json").string()));
  EXPECT_EQ(whole["counts"]["runs"], 3);
  EXPECT_EQ(whole["runs"][0]["results"]["axial_force"]["value"], -5.0);
  EXPECT_TRUE(whole["runs"][1]["results"].is_null());
  EXPECT_EQ(whole["runs"][0]["parameters"]["soil, kind"], "say \"clay\"");

  const std::string terminal = batchTerminalTable(tables);
  // The figure is shown with the force unit of the run's results (LBS) and the pile where it
  // occurs.
  EXPECT_NE(terminal.find("axial -5 LBS (pile 1)"), std::string::npos) << terminal;
  EXPECT_NE(terminal.find("3 runs: 1 completed, 0 incomplete, 2 failed"), std::string::npos);

  // A folder that does not exist holds no plan, so collectBatch returns false with the reason in
  // problem.
  EXPECT_FALSE(collectBatch(dir.path() / "nowhere", {}, tables, problem));
  EXPECT_NE(problem.find("cannot read the plan"), std::string::npos) << problem;
}

}  // namespace
}  // namespace tavro::batch
