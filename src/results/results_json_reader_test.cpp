/*
 * Tests the reader against the writer. A run holding every kind of value is written, read back and
 * written again, and must give identical text; a run with no analyses and one with extreme doubles
 * must do the same. Damaged documents are built by editing the good text through JSON pointers,
 * and each must be refused with a message naming what is wrong and where, leaving the run empty. A
 * file that cannot be opened must be named in the message.
 */
#include "results/results_json_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "results/results_json.h"
#include "results/run_results.h"

namespace tavro::results {
namespace {

using nlohmann::ordered_json;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// A run with something of every kind the file holds: every kind of analysis and outcome, a
/// pile slot left empty, values that are not numbers, warnings with and without a pile, texts
/// that need escaping or replacing, and curves of every kind and source.
CollectedRun everyKind() {
  CollectedRun run;
  run.input = "dir/pier \"A\".inp";
  // A lone non-UTF-8 byte; the check below expects it to read back as the three-byte UTF-8
  // replacement character.
  run.title = "PIER <A> & \xC9TAGE";  // Latin-1: replaced on writing
  run.version = "0.1.0";
  run.analysisType = 3;
  run.unitsCode = 2;
  run.forceUnit = "KN";
  run.lengthUnit = "M";
  // These two units belong to columns 8 and 11, the only columns the piles below fill.
  run.columnUnits[8] = "KN-M";
  run.columnUnits[11] = "KN";
  run.resultCode = 4;
  run.finalMessage = {"RUN STOPPED", ""};
  run.runWarnings = {{WarningKind::Other, 0, "BEFORE"}, {WarningKind::PlasticHinge, 3, "HINGE"}};

  CollectedAnalysis& a = analysisOf(run, ResultKind::LoadCase, 1);
  a.name = "DEAD \"D\"";
  a.loadType = "Dead, DL";
  a.outcome = ResultOutcome::Partial;
  a.outcomeText = "SOLUTION AT    48.44 % OF THE TOTAL LOAD";
  // Read back only because the outcome is Partial.
  a.percentOfLoad = 48.4375;
  a.hasCap = true;
  // Covers a tiny value and a negative zero; the sign of -0.0 is checked after reading.
  a.load = {1.0, -2.5, 1e-300, 0.0, -0.0, 7.0};
  // NaN and infinity are both written as null, so both come back as NaN.
  a.displacement = {0.1, kNaN, std::numeric_limits<double>::infinity(), 3.0, 4.0, 5.0};
  // Slot 1 keeps group 0, so the round trip must reproduce an empty slot between piles 1 and 3.
  a.piles.resize(3);  // pile 2 not reported
  for (int g : {1, 3}) {
    CollectedPile& p = a.piles[g - 1];
    p.group = g;
    // Values scale with g so that piles 1 and 3 differ, and the local force flips the sign of the
    // global one.
    p.global = {{0.5 * g, 1, 2, 3, 4, 5}, {-7.0 * g, 1, 2, 3, 4, 5}, 9.25};
    p.local = {{0.25 * g, 1, 2, 3, 4, 5}, {7.0 * g, 1, 2, 3, 4, 5}, kNaN};
    p.columns[8] = p.columns[11] = true;
    p.spacing = 0.3 * g;
    // Pile 1 has three nodes and pile 3 has five, with spacings of 0.3 and 0.9.
    p.nodes.resize(static_cast<std::size_t>(2 + g));
    for (std::size_t k = 0; k < p.nodes.size(); ++k) {
      p.nodes[k][8] = 0.1 * static_cast<double>(k) - g;
      // Node 1 of column 11 is NaN, so it goes through null in the node rows too.
      p.nodes[k][11] = k == 1 ? kNaN : 1.0 / 3.0 * static_cast<double>(k);
    }
  }
  a.warnings = {{WarningKind::Bearing, 3, "FAILS IN BEARING"}, {WarningKind::NonClosure, 1, "LLP"}};
  CollectedAnalysis& c = analysisOf(run, ResultKind::Combination, 2);
  c.name = "STRENGTH";
  c.outcome = ResultOutcome::NoCapConvergence;
  c.outcomeText = "NO CONVERGENCE ON PILE CAP";
  CollectedAnalysis& e = analysisOf(run, ResultKind::CaseEnvelope, 2);
  e.name = "MAXIMUM";
  e.outcome = ResultOutcome::Completed;
  e.outcomeText = "CALCULATED AND PRINTED";
  e.hasCap = true;
  e.piles.resize(1);
  e.piles[0].group = 1;
  e.piles[0].columns[8] = true;
  e.piles[0].nodes.resize(1);  // one node: its depth is 0 whatever the spacing
  e.piles[0].nodes[0][8] = 2.0;
  // This analysis sets only its outcome, leaving everything else at its defaults.
  analysisOf(run, ResultKind::CombinationEnvelope, 1).outcome = ResultOutcome::NotFinished;

  // Judging by the checks below, the second field reads back as `property`, the third as
  // `inputCurve`, the fourth as `group` and the fifth as the p-y depth. The last curve has no
  // points.
  run.curves = {
      {CurveKind::LoadSettlement, 0, 2, 0, 0.0, {{-0.5, -100.0}, {0.0, 0.0}, {0.5, 100.0}}},
      {CurveKind::LoadSettlement, 1, 0, 0, 0.0, {{-0.02, -1.5e5}, {0.0, 0.0}, {0.02, 1.5e5}}},
      {CurveKind::TorqueRotation, 0, 1, 0, 0.0, {{-0.1, -3.0}, {0.1, 3.0}}},
      {CurveKind::TorqueRotation, 2, 0, 0, 0.0, {{0.0, 0.0}}},
      {CurveKind::PY, 0, 0, 4, 1.25, {{0.0, 0.0}, {0.0064000003039836884, kNaN}}},
      {CurveKind::PY, 0, 0, 1, 0.0, {}},
  };
  run.geometry.capLength = 4.5;
  run.geometry.capWidth = 3.0;
  run.geometry.capThickness = 1.2;
  // Each pile is head, axis, length, ground and count. Pile 2 has a NaN ground.
  run.geometry.piles = {{{0.0, -1.5, 1.0}, {0.9805806756909202, 0.0, 0.19611613513818404}, 12.0,
                         0.5, 1},
                        {{0.25, 1.5, -1.0}, {1.0, 0.0, 0.0}, 12.0, kNaN, 3}};
  return run;
}

bool read(const std::string& text, CollectedRun& run, std::string& message) {
  std::istringstream in(text);
  return readResultsJson(in, run, message);
}

// What was read writes the same text again, and holds the run's values where the writer
// leaves them out (empty slots, the spacing of the nodes, values that are not numbers).
TEST(ResultsJsonReader, ReadsBackEverythingItWrites) {
  const std::string text = resultsJson(everyKind());
  CollectedRun run;
  std::string message;
  // The message is streamed on failure, so a broken round trip shows the reader's refusal.
  ASSERT_TRUE(read(text, run, message)) << message;
  EXPECT_EQ(message, "");
  // Byte-for-byte equality of the two texts is the main check; the field checks below cover values
  // the writer leaves out or writes as null.
  EXPECT_EQ(resultsJson(run), text);

  EXPECT_EQ(run.title, "PIER <A> & \xEF\xBF\xBDTAGE");
  EXPECT_EQ(run.unitsCode, 2);
  EXPECT_EQ(run.columnUnits[11], "KN");
  ASSERT_EQ(run.analyses.size(), 4u);
  const CollectedAnalysis& a = run.analyses[0];
  ASSERT_EQ(a.piles.size(), 3u);
  EXPECT_EQ(a.piles[1].group, 0);
  EXPECT_EQ(a.piles[2].group, 3);
  // Exact equality: the double 0.3 * 3 must survive writing and reading unchanged.
  EXPECT_EQ(a.piles[2].spacing, 0.3 * 3);
  EXPECT_EQ(a.piles[2].nodes.size(), 5u);
  EXPECT_TRUE(std::isnan(a.piles[2].nodes[1][11]));
  EXPECT_TRUE(std::isnan(a.displacement[2]));  // infinity is written as null
  EXPECT_TRUE(std::signbit(a.load[4]));
  EXPECT_EQ(a.percentOfLoad, 48.4375);
  EXPECT_FALSE(run.analyses[1].hasCap);
  // With one node whose depth is a number, the reader sets the spacing to 0.
  EXPECT_EQ(run.analyses[2].piles[0].spacing, 0.0);
  ASSERT_EQ(run.curves.size(), 6u);
  EXPECT_EQ(run.curves[0].inputCurve, 2);
  EXPECT_EQ(run.curves[1].property, 1);
  EXPECT_EQ(run.curves[4].group, 4);
  // Every digit of this value has to come back exactly.
  EXPECT_EQ(run.curves[4].points[1][0], 0.0064000003039836884);
  EXPECT_TRUE(std::isnan(run.curves[4].points[1][1]));
  EXPECT_EQ(run.geometry.capWidth, 3.0);
  ASSERT_EQ(run.geometry.piles.size(), 2u);
  EXPECT_EQ(run.geometry.piles[0].axis[2], 0.19611613513818404);
  EXPECT_EQ(run.geometry.piles[1].head[0], 0.25);
  EXPECT_TRUE(std::isnan(run.geometry.piles[1].ground));
  EXPECT_EQ(run.geometry.piles[1].count, 3);
}

// A run the file could not have come from whole: a run without analyses or curves, and
// values at the ends of the doubles.
TEST(ResultsJsonReader, ReadsBackTheEdgesOfARun) {
  // A default run: no analyses, no curves and empty texts, still a document the reader accepts.
  CollectedRun empty;
  CollectedRun extremes = everyKind();
  // The largest double, the smallest subnormal, the negative smallest normal, and large integral
  // values must print and parse back to the same text.
  extremes.analyses[0].load = {std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::denorm_min(),
                               -std::numeric_limits<double>::min(), 1e22, 123456789012345678.0,
                               0.1};
  for (const CollectedRun* run : {&empty, &extremes}) {
    const std::string text = resultsJson(*run);
    CollectedRun back;
    std::string message;
    ASSERT_TRUE(read(text, back, message)) << message;
    EXPECT_EQ(resultsJson(back), text);
  }
}

using Edit = std::function<void(ordered_json&)>;

// Damaged or foreign documents are refused with what is wrong and where, and leave no run.
TEST(ResultsJsonReader, RefusesDamagedDocumentsSayingWhatAndWhere) {
  const std::string good = resultsJson(everyKind());
  struct Case {
    const char* what;
    std::string text;  // used as it stands when `edit` is empty
    Edit edit;
    const char* message;  // a part of the message
  };
  // Replaces the value at a JSON pointer, such as "/analyses/0/cap", in the parsed good document.
  auto set = [](const char* pointer, ordered_json v) -> Edit {
    return [=](ordered_json& doc) { doc[ordered_json::json_pointer(pointer)] = v; };
  };
  // Removes one key from the object found at the `parent` pointer; the empty pointer is the root.
  auto erase = [](const char* parent, const char* key) -> Edit {
    return [=](ordered_json& doc) { doc[ordered_json::json_pointer(parent)].erase(key); };
  };
  // Brackets nested this deep form a valid array, which must be refused as a non-object document
  // like any other.
  const std::string deep(100000, '[');
  const Case cases[] = {
      {"empty", "", {}, "not JSON"},
      {"cut short", good.substr(0, good.size() / 2), {}, "not JSON"},
      {"something after the document", good + "]", {}, "not JSON"},
      {"a text file", "RESULTS OF THE RUN\n", {}, "not JSON"},
      {"an array", "[1, 2]", {}, "the document is an array, not an object"},
      {"a number", "3.5", {}, "the document is a number, not an object"},
      {"arrays nested deeply", deep + std::string(deep.size(), ']'), {}, "is an array"},
      {"another program's object", R"({"name": "x", "analyses": {}})", {},
       "the document lacks \"formatVersion\""},
      {"no format version", "", erase("", "formatVersion"), "lacks \"formatVersion\""},
      {"a newer format version", "", set("/formatVersion", kResultsJsonFormat + 1),
       "newer than this tavro reads"},
      {"a format version that is no number", "", set("/formatVersion", "1"),
       "formatVersion: is a string where an integer belongs"},
      {"a format version 0", "", set("/formatVersion", 0), "0 is no format version"},
      {"no title", "", erase("", "title"), "lacks \"title\""},
      {"a title that is a number", "", set("/title", 5), "title: is an integer where a text"},
      {"an unknown unit system", "", set("/units/system", "imperial"),
       "units.system: \"imperial\" is none of english, si, user, unknown"},
      {"a result code that is a real", "", set("/resultCode", 0.5),
       "resultCode: is a number where an integer belongs"},
      {"a result code beyond an int", "", set("/resultCode", 4294967296LL), "out of range"},
      {"a line of the final message that is null", "", set("/finalMessage/1", nullptr),
       "finalMessage[1]: is a null where a text belongs"},
      {"no curves", "", erase("", "curves"), "lacks \"curves\""},
      {"analyses that are an object", "", set("/analyses", ordered_json::object()),
       "analyses: is an object where an array belongs"},
      {"an analysis that is a number", "", set("/analyses/1", 7),
       "analyses[1]: is an integer where an object belongs"},
      {"an analysis of an unknown kind", "", set("/analyses/2/kind", "loadcase"),
       "analyses[2].kind: \"loadcase\" is none of"},
      {"an analysis number in quotes", "", set("/analyses/0/number", "1"),
       "analyses[0].number: is a string where an integer belongs"},
      {"a load case without its load type", "", erase("/analyses/0", "loadType"),
       "analyses[0]: lacks \"loadType\""},
      {"a partial solution without its share", "", erase("/analyses/0/outcome", "percentOfLoad"),
       "analyses[0].outcome: lacks \"percentOfLoad\""},
      {"a cap that is a number", "", set("/analyses/0/cap", 3),
       "analyses[0].cap: is an integer where an object belongs"},
      {"a cap without a moment", "", erase("/analyses/0/cap/load", "momentY"),
       "analyses[0].cap.load: lacks \"momentY\""},
      {"a head value in quotes", "", set("/analyses/0/piles/1/local/force/z", "2"),
       "analyses[0].piles[1].local.force.z: is a string where a number or null belongs"},
      {"pile 0", "", set("/analyses/0/piles/0/pile", 0),
       "analyses[0].piles[0].pile: 0 is not a pile group"},
      {"a pile beyond every group", "", set("/analyses/0/piles/0/pile", 1000000),
       "1000000 is not a pile group"},
      {"a pile twice", "", set("/analyses/0/piles/1/pile", 1), "pile 1 twice"},
      {"values along a pile without a head", "", set("/analyses/0/alongPile/1/pile", 2),
       "analyses[0].alongPile[1].pile: pile 2 has values along it but no head"},
      {"values along a pile that are a text", "", set("/analyses/0/alongPile/0", "x"),
       "analyses[0].alongPile[0]: is a string where an object belongs"},
      {"a pile without its nodes", "", erase("/analyses/0/alongPile/1", "nodes"),
       "analyses[0].alongPile[1]: lacks \"nodes\""},
      {"an unknown quantity", "", set("/analyses/0/alongPile/0/quantities/0/quantity", "moment"),
       "\"moment\" is no quantity along a pile"},
      {"a node without a quantity it has", "", erase("/analyses/0/alongPile/0/nodes/2", "shearY"),
       "analyses[0].alongPile[0].nodes[2]: lacks \"shearY\""},
      {"a value along a pile that is true", "",
       set("/analyses/0/alongPile/1/nodes/3/momentZ", true),
       "analyses[0].alongPile[1].nodes[3].momentZ: is a boolean where a number or null belongs"},
      {"a warning of an unknown kind", "", set("/analyses/0/warnings/1/kind", "closure"),
       "analyses[0].warnings[1].kind: \"closure\" is none of"},
      {"a warning without a text", "", erase("/warnings/0", "text"), "warnings[0]: lacks \"text\""},
      {"no extremes", "", erase("/analyses/0", "extremesAlongPiles"),
       "analyses[0]: lacks \"extremesAlongPiles\""},
      {"a curve of an unknown kind", "", set("/curves/2/kind", "tz"),
       "curves[2].kind: \"tz\" is none of loadSettlement, torqueRotation, py"},
      {"a curve of an unknown source", "", set("/curves/0/source", "user"),
       "curves[0].source: \"user\" is none of input, generated"},
      {"a p-y curve from the input", "", set("/curves/4/source", "input"),
       "curves[4].source: a p-y curve is generated"},
      {"an input curve without its number", "", erase("/curves/0", "curve"),
       "curves[0]: lacks \"curve\""},
      {"a point of three values", "", set("/curves/1/points/2", {1.0, 2.0, 3.0}),
       "curves[1].points[2]: is an array where a pair [x, y] belongs"},
      {"a point that is a number", "", set("/curves/1/points/0", 1.0),
       "curves[1].points[0]: is a number where a pair [x, y] belongs"},
      {"a point value in quotes", "", set("/curves/1/points/0/1", "0"),
       "curves[1].points[0][1]: is a string where a number or null belongs"},
      {"no geometry", "", erase("", "geometry"), "lacks \"geometry\""},
      {"a pile head of two values", "", set("/geometry/piles/1/head", {1.0, 2.0}),
       "geometry.piles[1].head: is an array where three values [X, Y, Z] belongs"},
      {"piles out of order", "", set("/geometry/piles/1/pile", 3),
       "geometry.piles[1].pile: is not 2: piles go in order"},
      {"a cap without its width", "", erase("/geometry/cap", "width"),
       "geometry.cap: lacks \"width\""},
  };
  // Edits work on an `ordered_json` copy so that key order is kept, and it is dumped with the same
  // indent of two as the writer.
  for (const Case& c : cases) {
    std::string text = c.text;
    if (c.edit) {
      ordered_json doc = ordered_json::parse(good);
      c.edit(doc);
      text = doc.dump(2);
    }
    CollectedRun run;
    // A field set beforehand shows that a failed read empties the run rather than leaving old
    // values in it.
    run.title = "LEFT FROM BEFORE";
    std::string message;
    EXPECT_FALSE(read(text, run, message)) << c.what;
    // Only part of each message is expected, so the case lists the path and the fault but not
    // every word.
    EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    EXPECT_TRUE(run.analyses.empty() && run.curves.empty() && run.title.empty()) << c.what;
  }
}

TEST(ResultsJsonReader, AFileThatCannotBeOpenedIsNamed) {
  CollectedRun run;
  std::string message;
  // A path inside a directory that does not exist, so opening it fails before any reading.
  EXPECT_FALSE(readResultsJsonFile("/nonexistent/run.json", run, message));
  EXPECT_EQ(message, "/nonexistent/run.json: cannot be opened");
}

}  // namespace
}  // namespace tavro::results
