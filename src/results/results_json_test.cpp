#include "results/results_json.h"

#include <gtest/gtest.h>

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
    RunResults run;
    run.title = c.title;
    AnalysisResults& a = analysisOf(run, AnalysisKind::LoadCase, 1);
    a.name = c.title;
    const std::string text = resultsJson(run);
    const json doc = json::parse(text);  // throws, failing the test, on a broken file
    EXPECT_EQ(doc["title"], c.readBack);
    EXPECT_EQ(doc["analyses"][0]["name"], c.readBack);
    EXPECT_EQ(text.find("\t"), std::string::npos);
  }
}

TEST(ResultsJson, MissingValuesAndResultsAreNull) {
  RunResults run;
  run.forceUnit = "LBS";
  run.lengthUnit = "IN";
  AnalysisResults& done = analysisOf(run, AnalysisKind::LoadCase, 1);
  done.outcome = Outcome::Completed;
  done.hasCap = true;
  done.displacement[2] = std::numeric_limits<double>::quiet_NaN();
  done.piles.push_back({});
  done.piles[0].group = 4;
  done.piles[0].local.force[0] = -126797.956;
  AnalysisResults& failed = analysisOf(run, AnalysisKind::Combination, 1);
  failed.outcome = Outcome::Partial;
  failed.percentOfLoad = 48.44;

  const json doc = json::parse(resultsJson(run));
  EXPECT_EQ(doc["units"]["moment"], "LBS-IN");
  EXPECT_EQ(doc["units"]["stress"], "LBS/IN**2");
  EXPECT_FALSE(doc["everyAnalysisCompleted"].get<bool>());
  const json& a = doc["analyses"][0];
  EXPECT_TRUE(a["cap"]["displacement"]["z"].is_null());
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
  RunResults run;
  run.title = "T";
  EXPECT_EQ(resultsJson(run), nlohmann::ordered_json::parse(resultsJson(run)).dump(2) + "\n");
  for (int k = 1; k <= 2; ++k) {
    AnalysisResults& a = analysisOf(run, AnalysisKind::LoadCase, k);
    a.hasCap = true;
    a.load[0] = 0.1 * k;
    a.piles.resize(2);
    a.warnings = {{WarningKind::Bearing, 2, "APPARENT FAILURE"}};
    a.along.resize(1);
    a.along[0].columns = {11};
    a.along[0].units = {"LBS-IN"};
    a.along[0].depth = {0, 12};
    a.along[0].values = {{1.5}, {-2.25}};
  }
  analysisOf(run, AnalysisKind::Combination, 1);  // one without tables along the piles
  const std::string text = resultsJson(run);
  EXPECT_EQ(text, nlohmann::ordered_json::parse(text).dump(2) + "\n");
}

}  // namespace
}  // namespace tavro::results
