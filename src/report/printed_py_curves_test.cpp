#include "report/printed_py_curves.h"

#include <cstdlib>
#include <sstream>

#include "report/curve_output_test_fixture.h"

namespace tavro {
namespace {

using testing::linesOf;
using testing::sp;

class PrintedPyCurves : public testing::CurveOutputFixture {
 protected:
  ErrorCode print() {
    m->control.printPyCurvesOn = 1;
    auto w = curveOutputWorkFrom(*ctx, *cache);
    return printRequestedPyCurves(inputs(), *w);
  }
};

/// The message lead of a refused curve that names its group.
std::string refusalLead(int c, int g, const std::string& d, int gap) {
  return "\n\n" + sp(9) + "CURVE NUMBER              =" + sp(5 - 1) + std::to_string(c) + "\n\n" +
         sp(9) + "PILE GROUP NUMBER         =" + sp(4) + std::to_string(g) + "\n\n" + sp(9) +
         "CURVE NOT GENERATED SINCE REQUIRED DEPTH," + sp(gap) + d + " IN,\n" + sp(9);
}

/// The two reals of a plot data line.
std::pair<double, double> twoReals(const std::string& line) {
  std::istringstream s(line);
  double y = 0.0;
  double p = 0.0;
  s >> y >> p;
  return {y, p};
}

// Every status a curve can take, with its message, and the plot data record with 0 points.
// Group 1: cap embedded (cap top at x = -2), ground at x = -3, tip at 10. Layers: soft clay from
// -3 to 5, user curves from 5 to 8, so the soil ends above the tip.
TEST_F(PrintedPyCurves, EveryCurveThatIsNotGeneratedSaysWhy) {
  m->control.capEmbedmentOption = 1;
  (*piles)[1].ground = -3.0;
  layer(kSoftClay, -3.0, 5.0, {0.01, 1.0, 0.0, 0.0, 0.04});
  layer(kUserCurves, 5.0, 8.0, {0.01, 1.0, 0.0, 0.0, 0.04});
  request(1, -4.0);   // 1: above the cap top (-2)
  request(1, -1.0);   // 2: the first at cap level: generated
  request(1, -0.5);   // 3: a further one at cap level
  request(1, 11.0);   // 4: below the tip
  request(1, 9.0);    // 5: below the soil bottom
  request(1, 5.0);    // 6: at the top of the user-curve layer: the lower layer refuses it
  ASSERT_EQ(print(), kOk);
  const std::string text = report();
  const std::string expected[] = {
      refusalLead(1, 1, "     -4.00", 2) + "IS ABOVE TOP OF PILE CAP, " + "     -2.00 IN\n",
      "\n\n" + sp(9) + "CURVE NUMBER              =    2\n\n" + sp(9) +
          "AT PILE CAP LEVEL, DEPTH  =     -1.00 IN\n\n" + sp(9) +
          "NUMBER OF POINTS ON CURVE =   17\n",
      "\n\n" + sp(9) + "CURVE NUMBER              =    3\n\n" + sp(9) +
          "AT PILE CAP LEVEL, DEPTH  =     -0.50 IN\n\n" + sp(9) +
          "CURVE NOT GENERATED SINCE ONLY ONE CURVE \n" + sp(9) +
          "AT PILE CAP LEVEL CAN BE PRINTED \n",
      refusalLead(4, 1, "     11.00", 2) + "IS BELOW TIP OF REQUIRED PILE, " + "     10.00 IN\n",
      refusalLead(5, 1, "      9.00", 5) + "IS BELOW OR EQUAL TO THE DEFINED SOIL BOTTOM, " +
          "      8.00 IN\n",
      refusalLead(6, 1, "      5.00", 5) +
          "IS WITHIN LAYER   2, WHICH IS SET AS USER DEFINED P-Y CURVES\n",
  };
  for (const std::string& e : expected) EXPECT_NE(text.find(e), std::string::npos) << e << text;
  EXPECT_EQ(text.find("\n\n" + sp(5) + "* GENERATED P-Y CURVES *\n\n" + sp(5) +
                      "NUMBER OF CURVES  :    6\n"),
            0u)
      << text;

  // The plot data file: the header pair, then per curve (c, g, points); only curve 2 has points
  // (its depth line and 17 point lines).
  const std::vector<std::string> plot = linesOf(this->plot());
  ASSERT_GE(plot.size(), 2u + 6u + 18u);
  EXPECT_EQ(plot[0], sp(5) + "* GENERATED P-Y CURVES *");
  EXPECT_EQ(plot[1], sp(5) + "    6");
  EXPECT_EQ(plot[2], "    1    1    0");
  EXPECT_EQ(plot[3], "    2    1   17");
  const std::size_t after = 4 + 18;
  ASSERT_EQ(plot.size(), after + 4);
  EXPECT_EQ(plot[after + 0], "    3    1    0");
  EXPECT_EQ(plot[after + 1], "    4    1    0");
  EXPECT_EQ(plot[after + 2], "    5    1    0");
  EXPECT_EQ(plot[after + 3], "    6    1    0");
}

// Without an embedded cap: a curve at or above the ground, above the pile head, and at or
// above the top of the soil layers.
TEST_F(PrintedPyCurves, PileTopGroundAndSoilTopRefusals) {
  (*piles)[1].ground = 1.0;
  layer(kSoftClay, 2.0, 20.0, {0.01, 1.0, 0.0, 0.0, 0.04});
  request(1, 0.5);   // ground at 1: at or above it
  request(1, -1.0);  // above the pile head at 0
  request(1, 1.5);   // below the ground, above the soil top at 2
  ASSERT_EQ(print(), kOk);
  const std::string text = report();
  const std::string expected[] = {
      refusalLead(1, 1, "      0.50", 2) + "IS ABOVE OR EQUAL TO THE SOIL GROUND FOR REQUIRED PILE, " +
          "      1.00 IN\n",
      refusalLead(2, 1, "     -1.00", 2) + "IS ABOVE TOP OF REQUIRED PILE, " + "      0.00 IN\n",
      refusalLead(3, 1, "      1.50", 2) + "IS ABOVE OR EQUAL TO THE DEFINED SOIL TOP, " +
          "      2.00 IN\n",
  };
  for (const std::string& e : expected) EXPECT_NE(text.find(e), std::string::npos) << e << text;
  EXPECT_EQ(text.find("NUMBER OF POINTS"), std::string::npos);
}

// A clay, a sand and a rock curve, each at one deflection, with the values of the criterion
// formulas: soft clay c = 1, gamma' = 0.01, e50 = 0.04, b = 2 at z = 5: pu = (3 + 0.05 + 1.25) 2
// = 8.6, y50 = 2.5 e50 b = 0.2, p(y50) = 0.5 pu = 4.3. Sand phi = 30, gamma' = 0.04, k = 100,
// b = 1 at z = 2: A = 1.48, pu = A ps = 0.76842 reached at y = 1. Weak rock qu = 2, RQD 0,
// b = 2 at z = 10 (deeper than 3b): pu = 5.2 x 2 x 1 x b = 20.8, reached at 16 yrm = 0.016.
TEST_F(PrintedPyCurves, GeneratedCurvesPrintTheirCriterionPoints) {
  struct Case {
    int type;
    testing::Point soil;
    double b, depth, y, p;
    std::string depthText;
    std::string pointLine;  // the point on the report
  };
  const Case cases[] = {
      // The shared point line: 21 blanks and two F20.5 fields.
      {kSoftClay, {0.01, 1.0, 0.0, 0.0, 0.04}, 2.0, 5.0, 0.2, 4.3, "      5.00",
       sp(21) + sp(13) + "0.20000" + sp(13) + "4.30000 \n"},
      {kSand, {0.04, 0.0, 30.0, 100.0, 0.0}, 1.0, 2.0, 1.0, 0.76842, "      2.00",
       sp(21) + sp(13) + "1.00000" + sp(13) + "0.76842 \n"},
      // Weak rock: (21X,2E20.3).
      {kWeakRock, {0.01, 2.0, 0.0, 0.0, 0.0005, 1000.0, 0.0}, 2.0, 10.0, 0.016, 20.8,
       "     10.00", sp(21) + sp(11) + "0.160E-01" + sp(11) + "0.208E+02\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    closeChannel(kReport);
    closeChannel(kPlotFile);
    ASSERT_TRUE(openChannel(kReport, dir.file("report.txt"), OpenMode::TextOutput));
    ASSERT_TRUE(openChannel(kPlotFile, dir.file("plot.txt"), OpenMode::TextOutput));
    m->nSoilLayers = 0;
    m->nPrintedPyCurves = 0;
    layer(c.type, 0.0, 40.0, c.soil);
    width(c.b);
    request(2, c.depth, {c.y});
    ASSERT_EQ(print(), kOk);
    const std::string text = report();
    const std::string block = "\n\n" + sp(9) + "CURVE NUMBER              =    1\n\n" + sp(9) +
                              "PILE GROUP NUMBER         =    2\n\n" + sp(9) +
                              "DEPTH                     =" + c.depthText + " IN\n\n" + sp(9) +
                              "NUMBER OF POINTS ON CURVE =    1\n";
    EXPECT_NE(text.find(block), std::string::npos) << text;
    EXPECT_NE(text.find(c.pointLine), std::string::npos) << text;
    const std::vector<std::string> plot = linesOf(this->plot());
    ASSERT_EQ(plot.size(), 2u + 1u + 1u + 1u) << this->plot();
    EXPECT_EQ(plot[2], "    1    2    1");
    EXPECT_NEAR(std::strtod(plot[3].c_str(), nullptr), c.depth, 1.0E-9);
    const auto [y, p] = twoReals(plot[4]);
    EXPECT_NEAR(y, c.y, 1.0E-7 * c.y);
    EXPECT_NEAR(p, c.p, 1.0E-5 * c.p);
  }
}

// The cap-level curve takes the cap width: soft clay pu grows with b, so at y = y50 of the cap
// width the point is 0.5 pu(b = 7): with c = 1, gamma' = 0.01, e50 = 0.04 and z = 2 (ground at
// -3, curve at -1): pu = (3 + 0.02 + 0.5 x 2 / 7) 7 = 22.14, y50 = 2.5 x 0.04 x 7 = 0.7.
TEST_F(PrintedPyCurves, TheCapLevelCurveTakesTheCapWidth) {
  m->control.capEmbedmentOption = 1;
  (*piles)[1].ground = -3.0;
  layer(kSoftClay, -3.0, 40.0, {0.01, 1.0, 0.0, 0.0, 0.04});
  request(1, -1.0, {0.7});
  ASSERT_EQ(print(), kOk);
  const std::vector<std::string> plot = linesOf(this->plot());
  ASSERT_EQ(plot.size(), 5u) << this->plot();
  const auto [y, p] = twoReals(plot[4]);
  EXPECT_NEAR(y, 0.7, 1.0E-7);
  EXPECT_NEAR(p, 0.5 * (3.0 + 0.02 + 1.0 / 7.0) * 7.0, 1.0E-6);
}

// The sink receives Table N's start and every generated curve, with the points as printed:
// soft clay at z = 5 (ground at x = 1, curve at x = 6) as in the test above, p(y50) = 4.3.
TEST_F(PrintedPyCurves, TheSinkReceivesEveryGeneratedCurveAsPrinted) {
  struct Seen {
    int curves = -1;
    std::vector<std::string> rows;
  } seen;
  const auto begin = [](void* s, int n) { static_cast<Seen*>(s)->curves = n; };
  const auto curve = [](void* s, int c, int g, double depth, const CurvePointBuffer& points) {
    for (int i = 1; i <= points.nPoints; ++i) {
      std::ostringstream row;
      row << c << " " << g << " " << depth << " " << points.y[i] << " " << points.p[i];
      static_cast<Seen*>(s)->rows.push_back(row.str());
    }
  };
  setPrintedCurveSink({begin, curve, &seen});
  (*piles)[1].ground = 1.0;
  layer(kSoftClay, 1.0, 40.0, {0.01, 1.0, 0.0, 0.0, 0.04});
  request(1, 6.0, {0.2});
  request(1, 0.5);  // above the ground: no rows
  const ErrorCode rc = print();
  setPrintedCurveSink({nullptr, nullptr, nullptr});
  ASSERT_EQ(rc, kOk);
  EXPECT_EQ(seen.curves, 2);
  EXPECT_EQ(seen.rows, (std::vector<std::string>{"1 1 5 0.2 4.3"}));
}

// Printing leaves the analyses' state as it was: the context it copied keeps its mode, group
// and deflection floor.
TEST_F(PrintedPyCurves, PrintingLeavesTheAnalysisStateAlone) {
  layer(kSoftClay, 0.0, 40.0, {0.01, 1.0, 0.0, 0.0, 0.04});
  request(1, 5.0);
  ctx->mode = PyOutputMode::Analysis;
  ctx->group.number = 2;
  const double floor = ctx->deflectionFloor;
  ASSERT_EQ(print(), kOk);
  EXPECT_EQ(ctx->mode, PyOutputMode::Analysis);
  EXPECT_EQ(ctx->group.number, 2);
  EXPECT_EQ(ctx->deflectionFloor, floor);
}

}  // namespace
}  // namespace tavro
