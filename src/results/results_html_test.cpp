#include "results/results_html.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "plot_reading.h"
#include "test_support.h"
#include "xml_check.h"

namespace tavro::results {
namespace {

using testing::xpath;
using testing::xpathNumber;

constexpr double kSpacing = 12.0;
constexpr int kNodes = 51;
constexpr double kLength = kSpacing * (kNodes - 1);

// Values along pile g that a reader can check by hand: the deflection falls from the head value
// a(g) to zero at the tip as a parabola, so its slope is -2 a(g) (1 - s/L) / L; the moments,
// shears and soil reactions are other smooth functions scaled by the pile.
double headDeflection(int g) { return 0.01 * (g - 15); }
double deflection(int g, double s) { return headDeflection(g) * std::pow(1.0 - s / kLength, 2); }
double deflectionSlope(int g, double s) {
  return -2.0 * headDeflection(g) * (1.0 - s / kLength) / kLength;
}
double moment(int g, double s) { return 2.5e5 * g * std::sin(s / 90.0) * std::exp(-s / 200.0); }

constexpr int kColumns[] = {2, 3, 9, 10, 12, 13, 15, 16};

CollectedPile pileOf(int g, bool plane) {
  CollectedPile p;
  p.group = g;
  p.spacing = kSpacing;
  // A plane frame has no values in the second lateral direction.
  for (int c : kColumns) p.columns[static_cast<std::size_t>(c - 1)] = true;
  if (plane) {
    for (int c : {3, 10, 13, 16}) p.columns[static_cast<std::size_t>(c - 1)] = false;
  }
  p.local.force = {-1000.0 * g, 50.0 * g, -20.0, 3.0, 400.0, -800.0 * g};
  for (int k = 0; k < kNodes; ++k) {
    const double s = k * kSpacing;
    AlongPileRow& row = p.nodes.emplace_back();
    row.fill(std::nan(""));
    row[1] = deflection(g, s);
    row[2] = 0.5 * deflection(g, s);
    row[8] = moment(g, s);
    row[9] = -0.3 * moment(g, s);
    row[11] = 400.0 * g * std::cos(s / 90.0);
    row[12] = -100.0 * std::cos(s / 70.0);
    row[14] = -30.0 * g * std::sin(s / 50.0);
    row[15] = 7.0 * std::sin(s / 40.0);
  }
  return p;
}

CollectedRun runOf(int nPiles, bool plane = false) {
  CollectedRun run;
  run.input = "dolphin.inp";
  run.title = "WHARF DOLPHIN";
  run.version = "0.1.0";
  run.analysisType = plane ? 2 : 3;
  run.unitsCode = 1;
  run.forceUnit = "LBS";
  run.lengthUnit = "IN";
  for (int c : {2, 3}) run.columnUnits[static_cast<std::size_t>(c - 1)] = "IN";
  for (int c : {9, 10}) run.columnUnits[static_cast<std::size_t>(c - 1)] = "LBS-IN";
  for (int c : {12, 13}) run.columnUnits[static_cast<std::size_t>(c - 1)] = "LBS";
  for (int c : {15, 16}) run.columnUnits[static_cast<std::size_t>(c - 1)] = "LBS/IN";
  run.finalMessage = {"ANALYSIS COMPLETED"};
  run.geometry.capLength = 60.0 * nPiles;
  run.geometry.capWidth = plane ? 0.0 : 144.0;
  run.geometry.capThickness = 48.0;
  for (int g = 1; g <= nPiles; ++g) {
    CollectedPileGeometry& p = run.geometry.piles.emplace_back();
    p.head = {0.0, 60.0 * (g - 0.5 - 0.5 * nPiles), plane ? 0.0 : (g % 2 ? -48.0 : 48.0)};
    const double beta = g == 1 ? 80.0 * std::acos(-1.0) / 180.0 : std::acos(-1.0) / 2;
    p.axis = {std::sin(beta), std::cos(beta), 0.0};
    p.length = kLength;
  }
  CollectedAnalysis& a = analysisOf(run, ResultKind::LoadCase, 1);
  a.name = "SERVICE";
  a.loadType = "Dead, DL";
  a.outcome = ResultOutcome::Completed;
  a.hasCap = true;
  a.load = {9e5, 6e4, plane ? 0.0 : 2e4, 0.0, 0.0, -2.88e6};
  a.displacement = {0.18, 0.099, 0.048, -4.2e-5, 2.6e-4, -2.0e-4};
  for (int g = 1; g <= nPiles; ++g) a.piles.push_back(pileOf(g, plane));
  const Vector6 load = a.load;
  const Vector6 displacement = a.displacement;
  // A new analysis may move the others: `a` is not used past this point.
  CollectedAnalysis& c = analysisOf(run, ResultKind::Combination, 1);
  c.name = "EXTREME";
  c.outcome = ResultOutcome::Partial;
  c.percentOfLoad = 48.5;
  c.hasCap = true;
  c.load = load;
  c.displacement = displacement;
  for (int g = 1; g <= nPiles; ++g) c.piles.push_back(pileOf(g, plane));
  c.warnings.push_back({WarningKind::Bearing, 2, "** WARNING **  PILE 2 BEYOND ITS CURVE"});
  return run;
}

void withCurves(CollectedRun& run) {
  for (int property : {1, 2}) {
    CollectedCurve& c = run.curves.emplace_back();
    c.kind = CurveKind::LoadSettlement;
    c.property = property;
    for (int k = 0; k <= 10; ++k) c.points.push_back({0.05 * k, 2e4 * property * std::sqrt(k)});
  }
  CollectedCurve& t = run.curves.emplace_back();
  t.kind = CurveKind::TorqueRotation;
  t.property = 1;
  for (int k = 0; k <= 10; ++k) t.points.push_back({0.001 * k, 5e4 * std::tanh(k / 3.0)});
  for (double depth : {12.0, 24.0}) {
    CollectedCurve& c = run.curves.emplace_back();
    c.kind = CurveKind::PY;
    c.group = 3;
    c.depth = depth;
    for (int k = 0; k <= 12; ++k) c.points.push_back({0.1 * k, depth * 3.0 * std::cbrt(0.1 * k)});
  }
}

/// The page of `run` in a file of `dir`, and its text.
std::string pageFile(const testing::TempDir& dir, const CollectedRun& run, std::string& text) {
  text = resultsHtml(run);
  const std::string path = dir.file("page.html");
  testing::writeFile(path, text);
  return path;
}

std::string along(const std::string& quantity, const std::string& analysis) {
  return "//*[local-name()='div'][@data-quantity='" + quantity + "'][@data-analysis='" + analysis +
         "']";
}

const char* const kPlotted3d[] = {
    "localDeflectionY", "slope:localDeflectionY", "momentZ", "shearY", "soilReactionY",
    "localDeflectionZ", "slope:localDeflectionZ", "momentY", "shearZ", "soilReactionZ"};
const char* const kPlaneless[] = {"localDeflectionZ", "slope:localDeflectionZ", "momentY", "shearZ",
                                  "soilReactionZ"};

TEST(ResultsHtml, EveryKindOfPageIsWellFormedXml) {
  struct Case {
    const char* name;
    CollectedRun run;
  };
  CollectedRun withCurve = runOf(4);
  withCurves(withCurve);
  CollectedRun failed;
  failed.title = "EMPTY";
  failed.resultCode = 103;
  failed.finalMessage = {"ERROR IN THE INPUT DATA FILE", "line 12"};
  CollectedRun hostile = runOf(3);
  hostile.title = "<script>\x01\xFF & ]]> <!-- -->";
  const Case cases[] = {{"group", runOf(6)},        {"plane", runOf(3, true)}, {"large", runOf(40)},
                        {"curves", withCurve},      {"error", failed},         {"hostile", hostile},
                        {"nothing", CollectedRun{}}};
  for (const Case& c : cases) {
    testing::TempDir dir;
    std::string text;
    const std::string path = pageFile(dir, c.run, text);
    EXPECT_EQ(testing::xmlProblems(path), "") << c.name;
    EXPECT_EQ(text.rfind("<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"", 0), 0u)
        << c.name;
    // Self-contained: nothing is fetched and nothing runs.
    for (const char* outside : {"<script", "src=", "href=", "url(", "@import"}) {
      EXPECT_EQ(text.find(outside), std::string::npos) << c.name << ": " << outside;
    }
  }
}

// Every plot of the values along the piles holds one curve per pile, each pile once, for every
// analysis; a plane frame has no plots of the second lateral direction.
TEST(ResultsHtml, OneCurvePerPileAndQuantity) {
  struct Case {
    int piles;
    bool plane;
  };
  for (const Case& c : {Case{6, false}, Case{3, true}, Case{40, false}}) {
    testing::TempDir dir;
    std::string text;
    const std::string path = pageFile(dir, runOf(c.piles, c.plane), text);
    for (const char* analysis : {"load case 1", "combination 1"}) {
      for (const char* q : kPlotted3d) {
        const bool absent = c.plane && std::find(std::begin(kPlaneless), std::end(kPlaneless),
                                                 std::string(q)) != std::end(kPlaneless);
        const std::string curves = along(q, analysis) + "//*[@data-pile]";
        EXPECT_EQ(xpathNumber(path, "count(" + along(q, analysis) + ")"), absent ? 0 : 1)
            << analysis << " " << q;
        if (absent) continue;
        EXPECT_EQ(xpathNumber(path, "count(" + curves + ")"), c.piles) << analysis << " " << q;
        // Each pile once: the pile numbers add up to 1 + 2 + ... + n.
        EXPECT_EQ(xpathNumber(path, "sum(" + curves + "/@data-pile)"), c.piles * (c.piles + 1) / 2)
            << analysis << " " << q;
      }
    }
  }
}

// Read back through the tick labels, as an engineer reads the plot, every drawn point of a
// curve lies within a pixel of the value it stands for, on both axes.
TEST(ResultsHtml, PlottedCurvesMapBackToTheValuesWithinAPixel) {
  CollectedRun run = runOf(6);
  withCurves(run);
  const std::string page = resultsHtml(run);
  struct Case {
    std::string marker;  // where the plot starts in the page
    std::string series;
    double (*x)(double s);  // the value at depth (or abscissa) s; null: the curve's own points
    bool interiorOnly;      // the ends of a slope are one-sided differences
  };
  const Case cases[] = {
      {"data-quantity=\"momentZ\" data-analysis=\"load case 1\"", "pile 2",
       [](double s) { return moment(2, s); }, false},
      {"data-quantity=\"localDeflectionY\" data-analysis=\"combination 1\"", "pile 5",
       [](double s) { return deflection(5, s); }, false},
      {"data-quantity=\"slope:localDeflectionY\" data-analysis=\"load case 1\"", "pile 3",
       [](double s) { return deflectionSlope(3, s); }, true},
      {"<title>p-y curves, pile 3</title>", "depth 24 IN", nullptr, false},
  };
  for (const Case& c : cases) {
    const std::string svg = testing::plotAfter(page, c.marker);
    ASSERT_FALSE(svg.empty()) << c.marker;
    const auto xs = testing::ticksOf(svg, "x");
    const auto ys = testing::ticksOf(svg, "y");
    ASSERT_GE(xs.size(), 2u) << c.marker;
    ASSERT_GE(ys.size(), 2u) << c.marker;
    const int ex = testing::labelExponent(svg, 0);
    const int ey = testing::labelExponent(svg, 1);
    const auto drawn = testing::pointsOf(svg, c.series);
    std::vector<std::array<double, 2>> expected;
    if (c.x != nullptr) {
      for (int k = 0; k < kNodes; ++k) expected.push_back({c.x(k * kSpacing), k * kSpacing});
    } else {
      for (const CollectedCurve& curve : run.curves) {
        if (curve.kind == CurveKind::PY && curve.depth == 24.0) expected = curve.points;
      }
    }
    ASSERT_EQ(drawn.size(), expected.size()) << c.marker;
    for (std::size_t k = c.interiorOnly ? 1 : 0; k + (c.interiorOnly ? 1 : 0) < drawn.size(); ++k) {
      EXPECT_NEAR(testing::valueAt(xs, ex, drawn[k].x), expected[k][0],
                  testing::valuePerPixel(xs, ex))
          << c.marker << " point " << k;
      EXPECT_NEAR(testing::valueAt(ys, ey, drawn[k].y), expected[k][1],
                  testing::valuePerPixel(ys, ey))
          << c.marker << " point " << k;
    }
  }
}

// A text from the input shows as text wherever it appears: it never becomes markup.
TEST(ResultsHtml, TextsFromTheInputAreEscaped) {
  const std::string hostile = "<script>alert(\"x\")</script> & <b>bold</b> \xFF";
  const std::string shown =
      "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; &lt;b&gt;bold&lt;/b&gt; "
      "\xEF\xBF\xBD";
  struct Case {
    const char* field;
    void (*set)(CollectedRun&, const std::string&);
  };
  const Case cases[] = {
      {"title", [](CollectedRun& r, const std::string& t) { r.title = t; }},
      {"input", [](CollectedRun& r, const std::string& t) { r.input = t; }},
      {"case name", [](CollectedRun& r, const std::string& t) { r.analyses[0].name = t; }},
      {"combination name", [](CollectedRun& r, const std::string& t) { r.analyses[1].name = t; }},
      {"load type", [](CollectedRun& r, const std::string& t) { r.analyses[0].loadType = t; }},
      {"warning",
       [](CollectedRun& r, const std::string& t) { r.analyses[1].warnings[0].text = t; }},
      {"run warning",
       [](CollectedRun& r, const std::string& t) {
         r.runWarnings.push_back({WarningKind::Other, 0, t});
       }},
      {"final message", [](CollectedRun& r, const std::string& t) { r.finalMessage = {t}; }},
      {"version", [](CollectedRun& r, const std::string& t) { r.version = t; }},
  };
  for (const Case& c : cases) {
    CollectedRun run = runOf(3);
    c.set(run, hostile);
    testing::TempDir dir;
    std::string text;
    const std::string path = pageFile(dir, run, text);
    EXPECT_EQ(testing::xmlProblems(path), "") << c.field;
    EXPECT_NE(text.find(shown), std::string::npos) << c.field;
    EXPECT_EQ(text.find("<script"), std::string::npos) << c.field;
    EXPECT_EQ(xpathNumber(path, "count(//*[local-name()='script' or local-name()='b'])"), 0)
        << c.field;
  }
}

// A group too large for a colour per pile draws every pile in grey and brings out, in each
// plot, the piles of the largest and the smallest value.
TEST(ResultsHtml, LargeGroupBringsOutThePilesOfTheExtremes) {
  testing::TempDir dir;
  std::string text;
  const std::string path = pageFile(dir, runOf(kPilesDrawnApart + 10), text);
  const int last = kPilesDrawnApart + 10;
  struct Case {
    std::string quantity;
    std::string largest;
    std::string smallest;
  };
  // The head deflection grows with the pile number and is negative below pile 15; the slope is
  // its opposite in sign at the head.
  const Case cases[] = {
      {"localDeflectionY", "pile " + std::to_string(last) + " (largest)", "pile 1 (smallest)"},
      {"slope:localDeflectionY", "pile 1 (largest)",
       "pile " + std::to_string(last) + " (smallest)"},
  };
  for (const Case& c : cases) {
    const std::string plot = along(c.quantity, "load case 1");
    EXPECT_EQ(xpath(path, "string(" + plot + "//*[@data-highlight='largest']/@data-series)"),
              c.largest)
        << c.quantity;
    EXPECT_EQ(xpath(path, "string(" + plot + "//*[@data-highlight='smallest']/@data-series)"),
              c.smallest)
        << c.quantity;
    EXPECT_EQ(xpathNumber(path, "count(" + plot + "//*[@data-pile][contains(@class,'crowd')])"),
              last)
        << c.quantity;
  }
  // The grey curves are drawn to a fraction of a pixel: fewer points than nodes, each of them a
  // node of the pile read back within a pixel.
  const std::string page = testing::readFile(path);
  const std::string svg = testing::plotAfter(page,
                                             "data-quantity=\"localDeflectionY\" "
                                             "data-analysis=\"load case 1\"");
  const auto xs = testing::ticksOf(svg, "x");
  const auto ys = testing::ticksOf(svg, "y");
  ASSERT_GE(xs.size(), 2u);
  ASSERT_GE(ys.size(), 2u);
  const int ex = testing::labelExponent(svg, 0);
  const int ey = testing::labelExponent(svg, 1);
  for (int g : {1, 7, last}) {
    const auto drawn = testing::pointsOf(svg, "pile " + std::to_string(g));
    EXPECT_LT(drawn.size(), static_cast<std::size_t>(kNodes)) << g;
    EXPECT_GE(drawn.size(), 2u) << g;
    for (const auto& point : drawn) {
      const double depth = testing::valueAt(ys, ey, point.y);
      const double node = std::round(depth / kSpacing);
      EXPECT_NEAR(depth, node * kSpacing, testing::valuePerPixel(ys, ey)) << g;
      EXPECT_NEAR(testing::valueAt(xs, ex, point.x), deflection(g, node * kSpacing),
                  testing::valuePerPixel(xs, ex))
          << g << " at " << depth;
    }
  }
  // The plan does not number so many piles.
  EXPECT_EQ(xpathNumber(path, "count(//*[@class='pile-label'])"), 0);
}

// The drawings of the group: a plan and an elevation with a view of every pile, once for the
// group and once per analysis with its load; a plane frame has the elevation only.
// The ground is one line across the group when it lies at one level, else a mark on each pile.
TEST(ResultsHtml, DrawingsShowEveryPileAndTheLoad) {
  struct Case {
    bool plane;
    int plans;
    bool uneven;  // the ground at a different depth below each pile's head
  };
  for (const Case& c : {Case{false, 3, false}, Case{true, 0, false}, Case{false, 3, true}}) {
    testing::TempDir dir;
    std::string text;
    CollectedRun run = runOf(5, c.plane);
    for (std::size_t i = 0; i < run.geometry.piles.size(); ++i) {
      run.geometry.piles[i].ground = c.uneven ? 12.0 * static_cast<double>(i) : 36.0;
    }
    const std::string path = pageFile(dir, run, text);
    EXPECT_EQ(xpathNumber(path,
                          "count(//*[local-name()='svg'][@class='elevation']"
                          "//*[local-name()='line'][@class='ground'])"),
              3 * (c.uneven ? 5 : 1));
    EXPECT_EQ(xpathNumber(path, "count(//*[local-name()='svg'][@class='plan'])"), c.plans);
    EXPECT_EQ(xpathNumber(path, "count(//*[local-name()='svg'][@class='elevation'])"), 3);
    EXPECT_EQ(
        xpathNumber(path, "count(//*[local-name()='svg'][@class='elevation']//*[@data-pile])"), 15);
    // The load's arrow in each analysis' drawings, none in the group's.
    EXPECT_EQ(xpathNumber(path, "count(//*[local-name()='polygon'][@class='load'])"),
              2 * (c.plans > 0 ? 2 : 1));
  }
}

// A plane frame's tables show the three components it has (X, Y and about Z), a group in
// space all six.
TEST(ResultsHtml, TablesShowTheComponentsOfTheRun) {
  struct Case {
    bool plane;
    int summary, origin, heads;  // columns of each table
  };
  for (const Case& c :
       {Case{false, 2 + 6 + 5, 1 + 6, 1 + 12 + 1}, Case{true, 2 + 3 + 5, 1 + 3, 1 + 6 + 1}}) {
    testing::TempDir dir;
    std::string text;
    const std::string path = pageFile(dir, runOf(3, c.plane), text);
    const auto columns = [&](const std::string& table) {
      return xpathNumber(path, "count((//*[local-name()='table'][@class='" + table +
                                   "'])[1]/*[local-name()='tr'][1]/*)");
    };
    EXPECT_EQ(columns("summary"), c.summary) << c.plane;
    EXPECT_EQ(columns("origin"), c.origin) << c.plane;
    EXPECT_EQ(columns("heads"), c.heads) << c.plane;
    // Every row as long as its heading.
    EXPECT_EQ(
        xpathNumber(
            path,
            "count((//*[local-name()='table'][@class='heads'])[1]/*[local-name()='tr'][2]/*)"),
        c.heads);
  }
}

TEST(ResultsHtml, SummaryAndCurvesSections) {
  CollectedRun run = runOf(4);
  withCurves(run);
  testing::TempDir dir;
  std::string text;
  const std::string path = pageFile(dir, run, text);
  const std::string rows = "//*[local-name()='table'][@class='summary']/*[local-name()='tr']";
  EXPECT_EQ(xpathNumber(path, "count(" + rows + ")"), 3);  // the heading and two analyses
  EXPECT_EQ(xpath(path, "string(" + rows + "[3]/*[2])"), "partial, at 48.50 % of the load");
  EXPECT_EQ(xpath(path, "string(" + rows + "[3]/*[2]/@class)"), "text bad");
  EXPECT_EQ(xpathNumber(path, "count(//*[@id='curves']//*[local-name()='svg'])"), 3);
  EXPECT_EQ(xpathNumber(path, "count(//*[@id='curves']//*[@data-series='property 2'])"), 1);
  EXPECT_EQ(xpathNumber(path, "count(//*[@id='curves']//*[@data-series='depth 12 IN'])"), 1);
  // Four pile-head rows per analysis under their heading.
  EXPECT_EQ(xpathNumber(
                path, "count((//*[local-name()='table'][@class='heads'])[1]/*[local-name()='tr'])"),
            5);

  CollectedRun plain = runOf(4);
  const std::string page = resultsHtml(plain);
  EXPECT_EQ(page.find("id=\"curves\""), std::string::npos);
}

}  // namespace
}  // namespace tavro::results
