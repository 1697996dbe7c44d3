#include "results/results_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace tavro::results {
namespace {

using nlohmann::json;

// Texts from the input go into the file as data: quotes, backslashes, markup and control
// characters are escaped, and bytes that are not UTF-8 (a title typed in Latin-1) are
// replaced, so the file always parses and gives the text back.
TEST(ResultsJson, TextsFromTheInputAreEscaped) {
  struct Case {
    std::string title;
    std::string readBack;
  };
  const Case cases[] = {
      {"PIER \"A\" <script>alert(1)</script> & C:\\piles", "PIER \"A\" <script>alert(1)</script> & C:\\piles"},
      {std::string("TAB\there, BELL\a"), std::string("TAB\there, BELL\a")},
      {"CAF\xC9 PIER", "CAF\xEF\xBF\xBD PIER"},
  };
  for (const Case& c : cases) {
    CollectedRun run;
    run.title = c.title;
    CollectedAnalysis& a = analysisOf(run, ResultKind::LoadCase, 1);
    a.name = c.title;
    const std::string text = resultsJson(run);
    const json doc = json::parse(text);  // throws, failing the test, on a broken file
    EXPECT_EQ(doc["title"], c.readBack);
    EXPECT_EQ(doc["analyses"][0]["name"], c.readBack);
    EXPECT_EQ(text.find("\t"), std::string::npos);
  }
}

TEST(ResultsJson, MissingValuesAndResultsAreNull) {
  CollectedRun run;
  run.forceUnit = "LBS";
  run.lengthUnit = "IN";
  CollectedAnalysis& done = analysisOf(run, ResultKind::LoadCase, 1);
  done.outcome = ResultOutcome::Completed;
  done.hasCap = true;
  done.displacement[2] = std::numeric_limits<double>::quiet_NaN();
  done.piles.resize(4);
  done.piles[3].group = 4;
  done.piles[3].local.force[0] = -126797.956;
  CollectedAnalysis& failed = analysisOf(run, ResultKind::Combination, 1);
  failed.outcome = ResultOutcome::Partial;
  failed.percentOfLoad = 48.44;

  const json doc = json::parse(resultsJson(run));
  EXPECT_EQ(doc["units"]["moment"], "LBS-IN");
  EXPECT_EQ(doc["units"]["stress"], "LBS/IN**2");
  EXPECT_FALSE(doc["everyAnalysisCompleted"].get<bool>());
  const json& a = doc["analyses"][0];
  EXPECT_TRUE(a["cap"]["displacement"]["z"].is_null());
  ASSERT_EQ(a["piles"].size(), 1u);  // the slots of piles not reported are left out
  EXPECT_EQ(a["piles"][0]["pile"], 4);
  EXPECT_EQ(a["piles"][0]["local"]["force"]["x"], -126797.956);
  EXPECT_EQ(a["loadType"], "");
  const json& c = doc["analyses"][1];
  EXPECT_TRUE(c["cap"].is_null());
  EXPECT_FALSE(c.contains("loadType"));  // combinations have none
  EXPECT_EQ(c["outcome"]["status"], "partial");
  EXPECT_EQ(c["outcome"]["percentOfLoad"], 48.44);
}

// The analyses are written one at a time: the text is the one the library writes for the whole
// document.
TEST(ResultsJson, WrittenPieceByPieceAsTheLibraryWritesTheWhole) {
  CollectedRun run;
  run.title = "T";
  EXPECT_EQ(resultsJson(run), nlohmann::ordered_json::parse(resultsJson(run)).dump(2) + "\n");
  for (int k = 1; k <= 2; ++k) {
    CollectedAnalysis& a = analysisOf(run, ResultKind::LoadCase, k);
    a.hasCap = true;
    a.load[0] = 0.1 * k;
    a.piles.resize(2);
    a.warnings = {{WarningKind::Bearing, 2, "APPARENT FAILURE"}};
    for (int g = 1; g <= 2; ++g) {
      CollectedPile& p = a.piles[g - 1];
      p.group = g;
      p.columns[10] = true;
      p.spacing = 12;
      p.nodes.resize(2);
      p.nodes[0][10] = 1.5;
      p.nodes[1][10] = -2.25 * g;
    }
  }
  analysisOf(run, ResultKind::Combination, 1);  // one without piles
  const std::string text = resultsJson(run);
  EXPECT_EQ(text, nlohmann::ordered_json::parse(text).dump(2) + "\n");
}

}  // namespace
}  // namespace tavro::results

namespace tavro::results {
namespace {

// Every node of every pile at full precision, the quantities the pile has with their units,
// and the extremes over the nodes with the first pile and depth where they occur.
TEST(ResultsJson, AlongPileValuesAtEveryNodeAndTheirExtremes) {
  CollectedRun run;
  run.columnUnits[8] = "LBS-IN";
  run.columnUnits[10] = "LBS-IN";
  CollectedAnalysis& a = analysisOf(run, ResultKind::LoadCase, 1);
  a.piles.resize(2);
  const double moments[2][3] = {{0.1234567890123, 7.5, -3.0}, {7.5, 2.0, -8.25}};
  for (int g = 1; g <= 2; ++g) {
    CollectedPile& p = a.piles[g - 1];
    p.group = g;
    p.spacing = 0.5 * g;
    p.columns[8] = p.columns[10] = true;
    p.nodes.resize(3);
    for (int k = 0; k < 3; ++k) {
      p.nodes[k][8] = moments[g - 1][k];
      p.nodes[k][10] = std::fabs(moments[g - 1][k]);
    }
  }
  const json doc = json::parse(resultsJson(run));
  const json& along = doc["analyses"][0]["alongPile"];
  ASSERT_EQ(along.size(), 2u);
  EXPECT_EQ(along[0]["quantities"],
            json::parse(R"([{"quantity": "momentZ", "unit": "LBS-IN"},
                            {"quantity": "momentYZ", "unit": "LBS-IN"}])"));
  ASSERT_EQ(along[1]["nodes"].size(), 3u);
  EXPECT_EQ(along[0]["nodes"][0]["momentZ"].get<double>(), 0.1234567890123);
  EXPECT_EQ(along[1]["nodes"][2]["depth"].get<double>(), 2.0);
  EXPECT_EQ(along[1]["nodes"][2]["momentYZ"].get<double>(), 8.25);
  EXPECT_FALSE(along[0]["nodes"][0].contains("shearY"));

  const json& x = doc["analyses"][0]["extremesAlongPiles"];
  struct Case {
    const char* side;
    int at;  // 0 momentZ, 1 momentYZ
    double value;
    int pile;
    double depth;
  };
  const Case cases[] = {
      {"maximum", 0, 7.5, 1, 0.5},   // pile 2 has 7.5 too, later
      {"minimum", 0, -8.25, 2, 2.0},
      {"maximum", 1, 8.25, 2, 2.0},
      {"minimum", 1, 0.1234567890123, 1, 0.0},
  };
  for (const Case& c : cases) {
    const json& e = x[c.side][c.at];
    EXPECT_EQ(e["value"].get<double>(), c.value) << c.side << " " << c.at;
    EXPECT_EQ(e["pile"], c.pile) << c.side << " " << c.at;
    EXPECT_EQ(e["depth"].get<double>(), c.depth) << c.side << " " << c.at;
  }
}

}  // namespace
}  // namespace tavro::results
