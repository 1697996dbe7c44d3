#include "results/svg_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "plot_reading.h"

namespace tavro::results {
namespace {

using testing::PlotPoint;
using testing::pointsOf;
using testing::Tick;
using testing::ticksOf;
using testing::valueAt;

constexpr const char* kFFFD = "\xEF\xBF\xBD";

TEST(SvgWriter, EscapesMarkupAndReplacesWhatXmlCannotHold) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"PIER & ABUTMENT", "PIER &amp; ABUTMENT"},
      {"say \"hi\" 'there'", "say &quot;hi&quot; &#39;there&#39;"},
      {"&amp;", "&amp;amp;"},                                          // no double meaning
      {"caf\xC3\xA9 \xE2\x80\x93 ok", "caf\xC3\xA9 \xE2\x80\x93 ok"},  // valid UTF-8 kept
      {"a\xFF"
       "b",
       std::string("a") + kFFFD + "b"},                      // a stray byte
      {"\xC0\xAF", std::string(kFFFD) + kFFFD},              // an overlong form
      {"\xED\xA0\x80", std::string(kFFFD) + kFFFD + kFFFD},  // a surrogate
      {"\xE2\x80", std::string(kFFFD) + kFFFD},              // cut short at the end
      {"tab\tand\x01"
       "bell\x07",
       std::string("tab\tand") + kFFFD + "bell" + kFFFD},
  };
  for (const Case& c : cases) EXPECT_EQ(xmlEscaped(c.in), c.out) << c.in;
}

TEST(SvgWriter, NumbersInAShortFixedFormat) {
  struct Case {
    double v;
    const char* text;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {{0.0, "0"},          {-0.0, "0"},     {-0.001, "0"},     {3.0, "3"},
                        {12.5, "12.5"},      {1.239, "1.24"}, {-7.126, "-7.13"}, {1e6, "1000000"},
                        {std::nan(""), "0"}, {inf, "0"}};
  for (const Case& c : cases) EXPECT_EQ(svgNumber(c.v), c.text) << c.v;
}

TEST(SvgWriter, ElementsCarryEscapedAttributesAndTexts) {
  Svg svg;
  beginSvg(svg, 100, 50.5, "a<b");
  beginGroup(svg, "g&h", "tip\"s", {{"data-x", "<1>"}});
  text(svg, 1, 2, "x & y", Anchor::End, "c");
  endGroup(svg);
  endSvg(svg);
  const std::string& s = svg.text;
  EXPECT_NE(s.find("width=\"100\" height=\"50.5\" viewBox=\"0 0 100 50.5\""), std::string::npos);
  EXPECT_NE(s.find("<title>a&lt;b</title>"), std::string::npos);
  EXPECT_NE(s.find("class=\"g&amp;h\" data-x=\"&lt;1&gt;\"><title>tip&quot;s</title>"),
            std::string::npos);
  EXPECT_NE(s.find("text-anchor=\"end\" class=\"c\">x &amp; y</text>"), std::string::npos);
  EXPECT_EQ(s.find("a<b"), std::string::npos);
}

// Round ends and round steps: the axis covers the range, its ends are multiples of the step, and
// the step is 1, 2 or 5 times a power of ten, with a number of intervals near the one asked for.
TEST(SvgWriter, NiceAxesCoverTheRangeWithRoundTicks) {
  struct Case {
    double lo, hi;
    int ticks;
  };
  const Case cases[] = {{0.0, 1.0, 5},       {-0.153, 0.087, 4}, {0.0, 840.0, 6},
                        {-2.88e6, 1.2e5, 5}, {3e-5, 7.9e-4, 5},  {5.0, 5.0, 5},
                        {0.0, 0.0, 5},       {-1e-12, 1e-12, 3}, {17.0, -3.0, 5}};
  for (const Case& c : cases) {
    const PlotAxis a = niceAxis(c.lo, c.hi, c.ticks);
    const double lo = std::min(c.lo, c.hi);
    const double hi = std::max(c.lo, c.hi);
    EXPECT_LE(a.min, lo) << c.lo << " " << c.hi;
    EXPECT_GE(a.max, hi) << c.lo << " " << c.hi;
    EXPECT_LT(a.min, a.max);
    const double mantissa = a.step / std::pow(10.0, std::floor(std::log10(a.step)));
    EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
                std::fabs(mantissa - 5) < 1e-9 || std::fabs(mantissa - 10) < 1e-9)
        << a.step;
    for (double end : {a.min, a.max}) {
      EXPECT_NEAR(end / a.step, std::round(end / a.step), 1e-6) << end << " / " << a.step;
    }
    const double intervals = (a.max - a.min) / a.step;
    EXPECT_GE(intervals, c.ticks / 2.0 - 1e-9) << c.lo << " " << c.hi;
    EXPECT_LE(intervals, 2.5 * c.ticks + 2) << c.lo << " " << c.hi;
  }
}

TEST(SvgWriter, TickLabelsShowTheDecimalsOfTheirStep) {
  struct Case {
    double v, step;
    int exponent;
    const char* text;
  };
  const Case cases[] = {{0.30000000000000004, 0.1, 0, "0.3"},
                        {-0.0, 0.5, 0, "0"},
                        {-1e-17, 0.2, 0, "0"},
                        {15000.0, 5000.0, 3, "15"},
                        {2.5e-4, 5e-5, -3, "0.25"},
                        {-2.88e6, 2e5, 6, "-2.9"},
                        {840.0, 100.0, 0, "840"}};
  for (const Case& c : cases) EXPECT_EQ(tickLabel(c.v, c.step, c.exponent), c.text) << c.v;
  EXPECT_EQ(labelExponent({-15000.0, 10000.0, 5000.0}), 3);
  EXPECT_EQ(labelExponent({-0.5, 1.0, 0.5}), 0);
  EXPECT_EQ(labelExponent({0.0, 0.0015, 0.0005}), -3);
}

TEST(SvgWriter, PixelsMapBackToTheirValues) {
  for (bool down : {false, true}) {
    PlotFrame f;
    f.left = 40;
    f.top = 20;
    f.width = 200;
    f.height = 100;
    f.x = {-2.0, 6.0, 2.0};
    f.y = {0.0, 50.0, 10.0};
    f.yDown = down;
    EXPECT_DOUBLE_EQ(pixelX(f, -2.0), 40.0);
    EXPECT_DOUBLE_EQ(pixelX(f, 6.0), 240.0);
    EXPECT_DOUBLE_EQ(pixelY(f, 0.0), down ? 20.0 : 120.0);
    EXPECT_DOUBLE_EQ(pixelY(f, 50.0), down ? 120.0 : 20.0);
    for (double v : {-1.5, 0.0, 3.25}) EXPECT_NEAR(valueX(f, pixelX(f, v)), v, 1e-12);
    for (double v : {2.0, 37.5}) EXPECT_NEAR(valueY(f, pixelY(f, v)), v, 1e-12);
  }
}

// A plot of two curves of very different magnitudes on an axis with scaled labels, depth
// downward: every drawn point read back from the tick labels lands within a pixel of its value,
// and every tick label sits where its value maps.
TEST(SvgWriter, PlottedPointsReadBackFromTheTicksWithinAPixel) {
  struct Case {
    bool yDown;
    double xScale;  // the magnitude of the x values
  };
  for (const Case& c : {Case{true, 2.5e6}, Case{false, 1.0}, Case{true, 3e-4}}) {
    PlotSetup setup;
    setup.title = "moment";
    setup.xLabel = "moment [LBS-IN]";
    setup.yLabel = "depth [IN]";
    setup.yDown = c.yDown;
    setup.xWithZero = true;
    setup.series.resize(2);
    PlotSeries& a = setup.series[0];
    a.name = "pile 1";
    a.cls = "c0";
    PlotSeries& b = setup.series[1];
    b.name = "pile 2";
    b.cls = "c1";
    for (int k = 0; k <= 40; ++k) {
      const double depth = 12.0 * k;
      a.points.push_back({c.xScale * std::sin(k / 7.0), depth});
      b.points.push_back({-0.3 * c.xScale * std::exp(-k / 10.0), depth});
    }
    Svg svg;
    const PlotFrame f = drawPlot(svg, setup);
    const std::vector<Tick> xs = ticksOf(svg.text, "x");
    const std::vector<Tick> ys = ticksOf(svg.text, "y");
    ASSERT_GE(xs.size(), 3u);
    ASSERT_GE(ys.size(), 3u);
    const int ex = testing::labelExponent(svg.text, 0);
    const int ey = testing::labelExponent(svg.text, 1);
    // Each tick's value maps to its pixel.
    for (const Tick& t : xs) EXPECT_NEAR(pixelX(f, t.value * std::pow(10.0, ex)), t.pixel, 0.01);
    for (const Tick& t : ys) EXPECT_NEAR(pixelY(f, t.value * std::pow(10.0, ey)), t.pixel, 0.01);
    const double xPerPixel = (f.x.max - f.x.min) / f.width;
    const double yPerPixel = (f.y.max - f.y.min) / f.height;
    for (const PlotSeries* s : {&a, &b}) {
      const std::vector<PlotPoint> drawn = pointsOf(svg.text, s->name);
      ASSERT_EQ(drawn.size(), s->points.size()) << s->name;
      for (std::size_t k = 0; k < drawn.size(); ++k) {
        EXPECT_NEAR(valueAt(xs, ex, drawn[k].x), s->points[k][0], xPerPixel) << s->name << " " << k;
        EXPECT_NEAR(valueAt(ys, ey, drawn[k].y), s->points[k][1], yPerPixel) << s->name << " " << k;
      }
    }
  }
}

// The distance from p to the segment a-b.
double distanceToSegment(SvgPoint p, SvgPoint a, SvgPoint b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// A simplified line keeps its ends, draws only points of the line, and passes within the
// tolerance of every point it leaves out; a straight run needs its ends alone.
TEST(SvgWriter, SimplifiedLinesStayWithinTheirTolerance) {
  struct Case {
    const char* name;
    std::vector<SvgPoint> line;
    double tolerance;
    std::size_t most;   // points kept at most
    std::size_t least;  // and at least
  };
  std::vector<SvgPoint> straight, wave, zigzag, still;
  for (int k = 0; k <= 50; ++k) straight.push_back({3.0 + 2.0 * k, 7.0 - 0.5 * k});
  for (int k = 0; k <= 200; ++k) wave.push_back({40.0 * std::sin(k / 20.0), 1.5 * k});
  for (int k = 0; k <= 20; ++k) zigzag.push_back({k % 2 ? 1.0 : 0.0, 4.0 * k});
  for (int k = 0; k <= 5; ++k) still.push_back({2.0, 2.0});
  const Case cases[] = {{"straight", straight, 0.25, 2, 2},
                        {"wave", wave, 0.25, 100, 10},
                        {"zigzag", zigzag, 0.25, 21, 21},
                        {"still", still, 0.25, 2, 2},
                        {"short", {{0, 0}, {5, 5}}, 0.25, 2, 2}};
  for (const Case& c : cases) {
    const std::vector<SvgPoint> kept = simplified(c.line, c.tolerance);
    ASSERT_GE(kept.size(), 2u) << c.name;
    EXPECT_LE(kept.size(), c.most) << c.name;
    EXPECT_GE(kept.size(), c.least) << c.name;
    EXPECT_EQ(kept.front().x, c.line.front().x) << c.name;
    EXPECT_EQ(kept.back().y, c.line.back().y) << c.name;
    // Kept points are points of the line, in its order; every point is near the drawn line.
    std::size_t from = 0;
    for (const SvgPoint& k : kept) {
      while (from < c.line.size() && (c.line[from].x != k.x || c.line[from].y != k.y)) ++from;
      ASSERT_LT(from, c.line.size()) << c.name << ": a point not of the line";
    }
    for (const SvgPoint& p : c.line) {
      double nearest = 1e300;
      for (std::size_t i = 0; i + 1 < kept.size(); ++i) {
        nearest = std::min(nearest, distanceToSegment(p, kept[i], kept[i + 1]));
      }
      EXPECT_LE(nearest, c.tolerance + 1e-12) << c.name << " at " << p.x << "," << p.y;
    }
  }
}

// A value that is not a number breaks a curve into pieces kept under one named group; a plot
// without values says so.
TEST(SvgWriter, GapsBreakACurveAndEmptyPlotsSaySo) {
  PlotSetup setup;
  PlotSeries& s = setup.series.emplace_back();
  s.name = "pile 7";
  s.cls = "c0";
  s.points = {{0, 0}, {1, 1}, {std::nan(""), 2}, {3, 3}, {4, 4}};
  Svg svg;
  drawPlot(svg, setup);
  const std::size_t group = svg.text.find("<g class=\"series c0\" data-series=\"pile 7\">");
  ASSERT_NE(group, std::string::npos);
  const std::size_t end = svg.text.find("</g>", group);
  int pieces = 0;
  for (std::size_t at = svg.text.find("<polyline", group); at < end;
       at = svg.text.find("<polyline", at + 1)) {
    ++pieces;
  }
  EXPECT_EQ(pieces, 2);

  // A range that overflows a double draws no ticks rather than numbers that are not numbers.
  PlotSetup huge;
  huge.series.push_back({"pile 1", "c0", {{-1e308, 0.0}, {1e308, 1.0}}, {}, true});
  Svg wide;
  drawPlot(wide, huge);
  for (const char* bad : {"nan", "inf"}) EXPECT_EQ(wide.text.find(bad), std::string::npos) << bad;

  PlotSetup empty;
  empty.series.emplace_back().name = "pile 1";
  Svg blank;
  drawPlot(blank, empty);
  EXPECT_NE(blank.text.find(">no values</text>"), std::string::npos);
}

}  // namespace
}  // namespace tavro::results
