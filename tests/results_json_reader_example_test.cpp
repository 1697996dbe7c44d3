// STEM.json end to end: `tavro run` on the examples and on variants of them, the curves the
// file holds checked against the plot data file and the report of the same run, and every
// file read back into the results the run collected and written again, byte for byte.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/itavro.h"
#include "report/result_collector.h"
#include "results/results_json.h"
#include "results/results_json_reader.h"
#include "test_support.h"

namespace tavro {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// The pier footing example with its two middle piles (property 2) on curves given in the
// input, Table H with two load-settlement curves and Table I with one torque-rotation curve:
// property 2 then has no generated curves.
std::string pierOnInputCurves() {
  std::string input = testing::exampleInput("pier_footing_3d");
  input = testing::replaced(input, "1 3 0 0 0 0 0 1 0 0 1 0 0 0 0 0", "1 3 0 0 0 1 1 1 0 0 1 0 0 0 0 0");
  for (int k = 0; k < 2; ++k) {
    input = testing::replaced(input, "2 2 2 0 0 0 0 0\n", "2 2 2 0 2 1 0 0 @\n");
  }
  for (int k = 0; k < 2; ++k) input = testing::replaced(input, " @\n", "\n");
  return input +
         "H - AXIAL LOAD VS DISPLACEMENT\n2\n"
         "1 3\n-0.5 -100000.0\n0.0 0.0\n0.5 100000.0\n"
         "2 4\n-1.0 -600000.0\n0.0 0.0\n0.25 300000.0\n1.0 650000.0\n"
         "I - TORQUE VS ROTATION\n1\n"
         "1 3\n-0.02 -4000000.0\n0.0 0.0\n0.02 4000000.0\n";
}

// Whether `value` rounds to the number printed as `printed` ("-5.62070303E-03", "0.0542836035").
bool printedAs(const std::string& printed, double value) {
  const std::size_t point = printed.find('.');
  const std::size_t e = printed.find_first_of("Ee");
  const std::size_t end = e == std::string::npos ? printed.size() : e;
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(end - point - 1);
  const int exponent = e == std::string::npos ? 0 : std::atoi(printed.c_str() + e + 1);
  return std::fabs(std::stod(printed) - value) <= 0.501 * std::pow(10.0, exponent - decimals);
}

std::vector<std::string> wordsOf(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

/// A curve of the plot data file: its owner (the property of a generated load-transfer curve,
/// the pile group of a p-y curve), the depth line of a p-y curve, and its points as printed.
struct PlotCurve {
  int owner = 0;
  std::string depth;
  std::vector<std::array<std::string, 2>> points;
};

/// The curves of the section of the plot data file headed `heading`: a count line, then per
/// curve a line "number owner points" and, for a p-y curve, a depth line, then the points
/// ("k movement force" for the load-transfer curves, "y p" for the p-y curves). A requested
/// p-y curve that was not generated has no points and is left out, as in STEM.json.
std::vector<PlotCurve> plotCurves(const std::vector<std::string>& lines,
                                  const std::string& heading) {
  std::vector<PlotCurve> curves;
  std::size_t i = 0;
  while (i < lines.size() && lines[i].find(heading) == std::string::npos) ++i;
  if (i + 1 >= lines.size()) return curves;
  const bool py = heading.find("P-Y") != std::string::npos;
  const int count = std::atoi(lines[++i].c_str());
  for (int c = 0; c < count && i + 1 < lines.size(); ++c) {
    const std::vector<std::string> head = wordsOf(lines[++i]);
    if (head.size() < 3) break;
    const int n = std::atoi(head[2].c_str());
    if (n == 0) continue;
    PlotCurve curve;
    curve.owner = std::atoi(head[1].c_str());
    if (py) curve.depth = wordsOf(lines[++i]).at(0);
    for (int k = 0; k < n && i + 1 < lines.size(); ++k) {
      const std::vector<std::string> w = wordsOf(lines[++i]);
      curve.points.push_back({w.at(w.size() - 2), w.at(w.size() - 1)});
    }
    curves.push_back(std::move(curve));
  }
  return curves;
}

/// The depths below the ground surface of the printed p-y curves, as the report gives them.
std::vector<std::string> reportedPyDepths(const std::vector<std::string>& lines) {
  std::vector<std::string> depths;
  for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
    if (lines[i].find("DEPTH BELOW GS") != std::string::npos) {
      depths.push_back(wordsOf(lines[i + 2]).at(0));
    }
  }
  return depths;
}

struct ExpectedCurve {
  const char* kind;
  const char* source;
  int owner;  // property, input curve or pile group
};

// STEM.json holds the curves the piles read, those given in the input as the input gives them
// and those generated as the plot data file prints them, then the printed p-y curves at the
// depths the report gives, with the units of the run.
TEST(ResultsJsonExample, CurvesAreThoseThePilesReadAndThePrintedOnes) {
  struct Case {
    const char* what;
    const char* name;
    std::string input;
    std::vector<ExpectedCurve> curves;
    std::map<int, std::vector<std::array<double, 2>>> inputPoints;  // by index in `curves`
  };
  const Case cases[] = {
      {"every curve generated, two p-y curves printed",
       "pier_footing_3d",
       testing::exampleInput("pier_footing_3d"),
       {{"loadSettlement", "generated", 1},
        {"loadSettlement", "generated", 2},
        {"torqueRotation", "generated", 1},
        {"torqueRotation", "generated", 2},
        {"py", "generated", 1},
        {"py", "generated", 1}},
       {}},
      {"the middle piles on input curves",
       "pier_footing_3d",
       pierOnInputCurves(),
       {{"loadSettlement", "input", 1},
        {"loadSettlement", "input", 2},
        {"loadSettlement", "generated", 1},
        {"torqueRotation", "input", 1},
        {"torqueRotation", "generated", 1},
        {"py", "generated", 1},
        {"py", "generated", 1}},
       {{0, {{-0.5, -100000.0}, {0.0, 0.0}, {0.5, 100000.0}}},
        {1, {{-1.0, -600000.0}, {0.0, 0.0}, {0.25, 300000.0}, {1.0, 650000.0}}},
        {3, {{-0.02, -4000000.0}, {0.0, 0.0}, {0.02, 4000000.0}}}}},
      {"a plane frame: no torsion", "abutment_2d", testing::exampleInput("abutment_2d"),
       {{"loadSettlement", "generated", 1}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const std::string stem = c.name;
    testing::writeFile(dir.file(stem + ".inp"), c.input);
    testing::runTavroIn(dir.path(), "run " + stem + ".inp --outdir . -q");
    const json doc = json::parse(testing::readFile(dir.file(stem + ".json")));
    ASSERT_TRUE(doc["resultCode"] == 0) << testing::readFile(dir.file("stderr.txt"));
    const json& curves = doc["curves"];
    ASSERT_EQ(curves.size(), c.curves.size()) << curves.dump().substr(0, 2000);

    const std::vector<std::string> plot = testing::readLines(dir.file(stem + ".plt"));
    const std::map<std::string, std::vector<PlotCurve>> generated = {
        {"loadSettlement", plotCurves(plot, "* AXIAL LOAD-DISPLACEMENT CURVES *")},
        {"torqueRotation", plotCurves(plot, "* TORQUE-ROTATION CURVES *")},
        {"py", plotCurves(plot, "* GENERATED P-Y CURVES *")}};
    const std::vector<std::string> depths =
        reportedPyDepths(testing::readLines(dir.file(stem + ".out")));
    std::map<std::string, std::size_t> nextGenerated;
    for (std::size_t i = 0; i < curves.size(); ++i) {
      SCOPED_TRACE("curve " + std::to_string(i));
      const json& curve = curves[i];
      const ExpectedCurve& e = c.curves[i];
      const std::string kind = e.kind;
      EXPECT_EQ(curve["kind"], kind);
      EXPECT_EQ(curve["source"], e.source);
      const char* ownerKey = kind == "py" ? "pile" : std::string(e.source) == "input" ? "curve"
                                                                                      : "property";
      EXPECT_EQ(curve[ownerKey], e.owner);
      const std::map<std::string, std::array<const char*, 2>> units = {
          {"loadSettlement", {"IN", "LBS"}}, {"torqueRotation", {"RAD", "LBS-IN"}},
          {"py", {"IN", "LBS/IN"}}};
      EXPECT_EQ(curve["x"]["unit"], units.at(kind)[0]);
      EXPECT_EQ(curve["y"]["unit"], units.at(kind)[1]);
      const json& points = curve["points"];
      if (std::string(e.source) == "input") {
        const std::vector<std::array<double, 2>>& given = c.inputPoints.at(static_cast<int>(i));
        ASSERT_EQ(points.size(), given.size());
        for (std::size_t k = 0; k < given.size(); ++k) {
          EXPECT_EQ(points[k][0].get<double>(), given[k][0]) << k;
          EXPECT_EQ(points[k][1].get<double>(), given[k][1]) << k;
        }
        continue;
      }
      const std::size_t n = nextGenerated[kind]++;
      ASSERT_LT(n, generated.at(kind).size());
      const PlotCurve& printed = generated.at(kind)[n];
      EXPECT_EQ(printed.owner, e.owner);
      if (kind == "py") {
        ASSERT_LT(n, depths.size());
        EXPECT_TRUE(printedAs(depths[n], curve["depth"].get<double>()))
            << depths[n] << " " << curve["depth"];
      }
      ASSERT_EQ(points.size(), printed.points.size());
      for (std::size_t k = 0; k < points.size(); ++k) {
        for (int xy = 0; xy < 2; ++xy) {
          EXPECT_TRUE(printedAs(printed.points[k][xy], points[k][xy].get<double>()))
              << k << " " << xy << ": " << printed.points[k][xy] << " " << points[k][xy];
        }
      }
    }
    for (const auto& [kind, list] : generated) {
      EXPECT_EQ(nextGenerated[kind], list.size()) << kind << ": a printed curve left out";
    }
  }
}

// The curves of a run are its own: in one process, a plane frame after a run in space collects
// no torque-rotation curves (it has no torsion, and the earlier run's stay in the store), and
// the run in space again collects what it did the first time.
TEST(ResultsJsonExample, CurvesOfARunAreItsOwnAfterAnotherRun) {
  auto kinds = [](const std::string& name) {
    testing::TempDir dir(true);
    const fs::path from = fs::path(TAVRO_SOURCE_DIR) / "examples" / name;
    fs::copy_file(from / "Names.dat", dir.path() / "Names.dat");
    testing::writeFile(dir.file(name + ".inp"), testing::exampleInput(name));
    ResultCollector collector;
    setResultCollector(&collector);
    EXPECT_EQ(runItavro(), 0) << name;
    setResultCollector(nullptr);
    std::string kinds;
    for (const CollectedCurve& c : collector.run.curves) {
      kinds += "k" + std::to_string(static_cast<int>(c.kind)) + "p" + std::to_string(c.property) +
               "n" + std::to_string(c.points.size()) + " ";
    }
    return kinds;
  };
  const std::string space = kinds("pier_footing_3d");
  const std::string plane = kinds("abutment_2d");
  const std::string torque =
      "k" + std::to_string(static_cast<int>(CurveKind::TorqueRotation)) + "p";
  EXPECT_NE(space.find(torque), std::string::npos) << space;
  EXPECT_EQ(plane.find(torque), std::string::npos) << plane;
  EXPECT_EQ(kinds("pier_footing_3d"), space);
}

// What `tavro run` wrote reads back into the results of the run, and writing those gives the
// same file byte for byte: every example, a run on input curves, runs whose cases do not
// complete, and a run that ends with an error before its analyses.
TEST(ResultsJsonExample, EveryRunReadsBackToTheSameText) {
  struct Case {
    std::string what;
    std::string input;
  };
  std::vector<Case> cases;
  for (const fs::directory_entry& e :
       fs::directory_iterator(fs::path(TAVRO_SOURCE_DIR) / "examples")) {
    const std::string name = e.path().filename().string();
    if (e.is_directory()) cases.push_back({name, testing::exampleInput(name)});
  }
  ASSERT_GE(cases.size(), 7u);
  const std::string base = testing::exampleInput("pile_group_3d");
  cases.push_back({"the pier footing on input curves", pierOnInputCurves()});
  cases.push_back({"ten times the lateral load: partial solutions",
                   testing::replaced(base, "900000.0 60000.0 0.0 20000.0",
                            "900000.0 600000.0 0.0 200000.0")});
  cases.push_back({"two iterations per pile: no convergence on piles",
                   testing::replaced(base, "0 0 0 1 0 100 100\n0.001", "0 0 0 1 0 100 2\n0.001")});
  cases.push_back({"the piles below the soil: an error before the analyses",
                   testing::replaced(base, "180.0 1200.0", "180.0 300.0")});
  int ended = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    testing::writeFile(dir.file("run.inp"), c.input);
    testing::runTavroIn(dir.path(), "run run.inp --outdir . -q");
    const std::string written = testing::readFile(dir.file("run.json"));
    ASSERT_FALSE(written.empty());
    CollectedRun run;
    std::string message;
    ASSERT_TRUE(results::readResultsJsonFile(dir.file("run.json"), run, message)) << message;
    EXPECT_TRUE(results::resultsJson(run) == written) << "the text read back differs";
    if (run.resultCode != 0 && run.analyses.empty() && !run.finalMessage.empty()) ++ended;
  }
  EXPECT_EQ(ended, 1) << "the run that ends with an error";
}

}  // namespace
}  // namespace tavro
