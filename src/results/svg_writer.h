// A small SVG writer for the pages the command writes: the elements the plots need, every text
// and attribute escaped, coordinates in a short fixed format; and a plot helper that draws
// axes with round ticks and several named series, with the data-to-pixel mapping exposed.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavro::results {

/// `text` made safe as XML character data or an attribute value: & < > " ' written as
/// references, and bytes that are not valid UTF-8, as well as control characters other than
/// tab, newline and carriage return, replaced by U+FFFD.
std::string xmlEscaped(std::string_view text);

/// A coordinate or length in a short fixed format: at most two decimals, no trailing zeros,
/// "0" for a negative zero; a value that is not finite is written as 0.
std::string svgNumber(double v);

/// Extra attributes of an element, names as written, values escaped by the writer.
using SvgAttributes = std::vector<std::pair<std::string, std::string>>;

enum class Anchor { Start, Middle, End };

struct SvgPoint {
  double x = 0.0;
  double y = 0.0;
};

/// An SVG document under construction: each call appends its element to `text`.
struct Svg {
  std::string text;
};

/// Opens the document: `width` by `height` pixels with the same viewBox, `label` its title.
void beginSvg(Svg& svg, double width, double height, std::string_view label,
              const SvgAttributes& extra = {});
void endSvg(Svg& svg);
/// A group of class `cls`; a non-empty `tooltip` becomes its title.
void beginGroup(Svg& svg, std::string_view cls, std::string_view tooltip = {},
                const SvgAttributes& extra = {});
void endGroup(Svg& svg);
void line(Svg& svg, double x1, double y1, double x2, double y2, std::string_view cls,
          const SvgAttributes& extra = {});
void rect(Svg& svg, double x, double y, double width, double height, std::string_view cls,
          const SvgAttributes& extra = {});
void circle(Svg& svg, double cx, double cy, double r, std::string_view cls,
            const SvgAttributes& extra = {});
void polyline(Svg& svg, const std::vector<SvgPoint>& points, std::string_view cls,
              const SvgAttributes& extra = {});
/// A closed outline, filled by its class.
void polygon(Svg& svg, const std::vector<SvgPoint>& points, std::string_view cls,
             const SvgAttributes& extra = {});
/// `content` at (x, y), anchored there; `rotate` degrees about that point.
void text(Svg& svg, double x, double y, std::string_view content, Anchor anchor,
          std::string_view cls, double rotate = 0.0);
/// The points of `line` that a polyline needs to stay within `tolerance` of every point: the
/// ends, and recursively the point farthest from the chord between two kept points while it is
/// farther than `tolerance` (Ramer-Douglas-Peucker).
std::vector<SvgPoint> simplified(const std::vector<SvgPoint>& line, double tolerance);

/// An arrow from (x1, y1) to (x2, y2): a line and a filled head of `head` pixels.
void arrow(Svg& svg, double x1, double y1, double x2, double y2, double head, std::string_view cls);

// ---- Plots -------------------------------------------------------------------------------

/// An axis from `min` to `max` with ticks at the multiples of `step` between them.
struct PlotAxis {
  double min = 0.0;
  double max = 1.0;
  double step = 0.2;
};

/// An axis over [lo, hi] widened to round ends, with about `ticks` intervals of 1, 2 or 5
/// times a power of ten. An empty or degenerate range gets a small one around its value.
PlotAxis niceAxis(double lo, double hi, int ticks = 5);

/// The data area of a plot in pixels and the axes it shows: x grows to the right, y upward, or
/// downward with `yDown` (depth along a pile).
struct PlotFrame {
  double left = 0.0;
  double top = 0.0;
  double width = 1.0;
  double height = 1.0;
  PlotAxis x;
  PlotAxis y;
  bool yDown = false;
};

double pixelX(const PlotFrame& f, double x);
double pixelY(const PlotFrame& f, double y);
double valueX(const PlotFrame& f, double px);
double valueY(const PlotFrame& f, double py);

/// A tick label: `v` with as many decimals as `step` needs, divided by 10^`exponent`.
std::string tickLabel(double v, double step, int exponent);
/// The power of ten (a multiple of 3) that the labels of `axis` are divided by: 0 unless they
/// would be long (magnitudes of 10^4 and more, or below 10^-2).
int labelExponent(const PlotAxis& axis);

/// One named curve; points that are not finite break it into pieces.
struct PlotSeries {
  std::string name;
  std::string cls;  // class of its line, for its colour
  std::vector<std::array<double, 2>> points;
  SvgAttributes attributes;  // of its line
  bool inLegend = true;      // named in the legend (the name is its tooltip either way)
  /// Pixels: a point that lies closer than this to the line drawn past it is left out (0: every
  /// point is drawn). The points drawn are points of the series.
  double tolerance = 0.0;
};

struct PlotSetup {
  std::string title;
  std::string xLabel;  // name and unit of each axis
  std::string yLabel;
  double width = 240.0;
  double height = 320.0;
  bool yDown = false;
  bool xWithZero = false;  // the x axis reaches zero (to show the sign of a quantity)
  bool yWithZero = false;
  bool legend = true;  // a legend of the named series below the plot
  std::vector<PlotSeries> series;
};

/// The plot as a document of its own: frame, grid, ticks and their labels, axis labels, the
/// series, and a legend. Returns the mapping it used.
PlotFrame drawPlot(Svg& svg, const PlotSetup& setup);

}  // namespace tavro::results
