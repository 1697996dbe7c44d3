/*
 * Builds SVG documents as text appended to Svg::text. Every attribute value and text content goes
 * through xmlEscaped, and every coordinate through svgNumber. A document is opened with beginSvg
 * and closed with endSvg, and each beginGroup needs a matching endGroup; nothing checks this.
 * drawPlot ties the parts together: it takes the finite ranges of all series, rounds them with
 * niceAxis into a PlotFrame, and draws the grid, ticks and labels through pixelX and pixelY. It
 * then draws each series as polylines split at non-finite points and optionally simplified,
 * followed by the legend rows.
 */
#include "results/svg_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavro::results {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the valid UTF-8 sequence that starts `s` at `i`, 0 when there is none.
std::size_t utf8Length(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  // ASCII bytes stand alone. Control bytes among them are handled earlier by xmlEscaped.
  if (c < 0x80) return 1;
  // The length of the sequence by its lead byte, and the smallest code it may carry.
  const std::size_t n = c >= 0xC2 && c <= 0xDF   ? 2
                        : c >= 0xE0 && c <= 0xEF ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 0;
  if (n == 0) return 0;
  const unsigned lowest = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
  // A sequence cut short by the end of the string is invalid.
  if (i + n > s.size()) return 0;
  // Keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  // For example, C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
  unsigned code = c & (0xFFu >> (n + 1));
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), codes beyond Unicode, and UTF-16
  // surrogates.
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  if (code == 0xFFFE || code == 0xFFFF) return 0;  // not characters of XML
  return n;
}

// The character reference that stands for `c` in XML text and attribute values, null for none.
const char* referenceOf(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    // The apostrophe uses a numeric reference.
    case '\'': return "&#39;";
    default: return nullptr;
  }
}

const char* anchorName(Anchor a) {
  switch (a) {
    case Anchor::Start: return "start";
    case Anchor::Middle: return "middle";
    case Anchor::End: return "end";
  }
  return "start";
}

void attribute(Svg& svg, std::string_view name, std::string_view value) {
  svg.text += ' ';
  svg.text += name;
  svg.text += "=\"";
  svg.text += xmlEscaped(value);
  svg.text += '"';
}

void number(Svg& svg, std::string_view name, double value) {
  svg.text += ' ';
  svg.text += name;
  svg.text += "=\"";
  svg.text += svgNumber(value);
  svg.text += '"';
}

void classAndExtra(Svg& svg, std::string_view cls, const SvgAttributes& extra) {
  if (!cls.empty()) attribute(svg, "class", cls);
  for (const auto& [name, value] : extra) attribute(svg, name, value);
}

std::string pointList(const std::vector<SvgPoint>& points) {
  std::string list;
  // Reserves about 12 characters per "x,y" pair as a guess; the string grows past it if needed.
  list.reserve(points.size() * 12);
  for (const SvgPoint& p : points) {
    if (!list.empty()) list += ' ';
    list += svgNumber(p.x);
    list += ',';
    list += svgNumber(p.y);
  }
  return list;
}

void pointsElement(Svg& svg, const char* element, const std::vector<SvgPoint>& points,
                   std::string_view cls, const SvgAttributes& extra, std::string_view tooltip) {
  svg.text += '<';
  svg.text += element;
  classAndExtra(svg, cls, extra);
  svg.text += " points=\"";
  svg.text += pointList(points);
  svg.text += '"';
  // A tooltip needs a title child, so the element can only self-close without one.
  if (tooltip.empty()) {
    svg.text += "/>\n";
    return;
  }
  svg.text += "><title>";
  svg.text += xmlEscaped(tooltip);
  svg.text += "</title></";
  svg.text += element;
  svg.text += ">\n";
}

std::string superscript(int n) {
  static const char* const kDigits[] = {"\u2070", "\u00B9", "\u00B2", "\u00B3", "\u2074",
                                        "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
  std::string s = n < 0 ? "\u207B" : "";
  // The digits come from the absolute value's decimal text, with a superscript minus in front for
  // negatives. For example, -3 gives "⁻³".
  for (char c : std::to_string(n < 0 ? -n : n)) s += kDigits[c - '0'];
  return s;
}

std::string scaledLabel(const std::string& label, int exponent) {
  if (exponent == 0) return label;
  // For example, "Moment" with exponent 3 becomes "Moment ×10³".
  return label + " \u00D710" + superscript(exponent);
}

// The index range of the ticks of `a`: k·step for k from `first` to `last`.
// An axis whose range overflows has no ticks.
void tickRange(const PlotAxis& a, long& first, long& last) {
  // The 1e-9 slack keeps a tick that lies on an end despite rounding. For example, min -0.4, max
  // 1.0 and step 0.2 give ticks -2 to 5, eight in all.
  const double lo = std::ceil(a.min / a.step - 1e-9);
  const double hi = std::floor(a.max / a.step + 1e-9);
  // A zero step makes the quotients infinite or NaN. first = 1 and last = 0 leave the caller's
  // loop empty, and more than a thousand ticks are refused the same way.
  if (!std::isfinite(lo) || !std::isfinite(hi) || hi - lo > 1000.0) {
    first = 1;
    last = 0;
    return;
  }
  first = static_cast<long>(lo);
  last = static_cast<long>(hi);
}

// The finite runs of a series as pixel polylines.
std::vector<std::vector<SvgPoint>> runsOf(const PlotFrame& f, const PlotSeries& s) {
  std::vector<std::vector<SvgPoint>> runs(1);
  for (const auto& [x, y] : s.points) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
      // A run is closed only if it has points, so consecutive bad points do not create empty runs.
      if (!runs.back().empty()) runs.emplace_back();
      continue;
    }
    runs.back().push_back({pixelX(f, x), pixelY(f, y)});
  }
  // Drops the trailing empty run. With no finite point at all, the result is empty.
  if (runs.back().empty()) runs.pop_back();
  return runs;
}

void drawSeries(Svg& svg, const PlotFrame& f, const PlotSeries& s) {
  std::vector<std::vector<SvgPoint>> runs = runsOf(f, s);
  if (s.tolerance > 0.0) {
    for (auto& run : runs) run = simplified(run, s.tolerance);
  }
  SvgAttributes attributes = s.attributes;
  attributes.emplace_back("data-series", s.name);
  const std::string cls = "series " + s.cls;
  // A single run carries the class, attributes and tooltip itself. Otherwise, including when there
  // are no runs, a group carries them and its polylines have no class.
  if (runs.size() == 1) {
    pointsElement(svg, "polyline", runs.front(), cls, attributes, s.name);
    return;
  }
  beginGroup(svg, cls, s.name, attributes);
  for (const auto& run : runs) polyline(svg, run, {});
  endGroup(svg);
}

// The pixel space around the data area for the title, the tick labels and the axis labels.
constexpr double kMarginLeft = 58.0;
constexpr double kMarginRight = 14.0;
constexpr double kMarginTop = 26.0;
constexpr double kMarginBottom = 44.0;
constexpr double kLegendRow = 15.0;

void extend(double v, bool& seen, double& lo, double& hi) {
  if (!std::isfinite(v)) return;
  // The first finite value sets both bounds; non-finite values never move them.
  lo = seen ? std::min(lo, v) : v;
  hi = seen ? std::max(hi, v) : v;
  seen = true;
}

}  // namespace

std::string xmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    // References are checked first, so the ASCII special characters never reach the UTF-8 check.
    if (const char* reference = referenceOf(c)) {
      out += reference;
      ++i;
      continue;
    }
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      out += kReplacement;
      ++i;
      continue;
    }
    const std::size_t n = utf8Length(text, i);
    // An invalid sequence is replaced one byte at a time, so each bad byte yields its own U+FFFD
    // and decoding resumes at the next byte.
    if (n == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

std::string svgNumber(double v) {
  if (!std::isfinite(v)) return "0";
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.2f", v);
  std::string s = buffer;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  // Small negatives round to a negative zero. For example, -0.001 gives "-0.00", then "-0", then
  // "0".
  if (s == "-0") s.assign(1, '0');
  return s;
}

void beginSvg(Svg& svg, double width, double height, std::string_view label,
              const SvgAttributes& extra) {
  svg.text += "<svg xmlns=\"http://www.w3.org/2000/svg\"";
  number(svg, "width", width);
  number(svg, "height", height);
  // A viewBox equal to the size makes one user unit one pixel, so drawing code works in pixels.
  svg.text += " viewBox=\"0 0 " + svgNumber(width) + " " + svgNumber(height) + "\"";
  attribute(svg, "role", "img");
  for (const auto& [name, value] : extra) attribute(svg, name, value);
  svg.text += ">\n<title>";
  svg.text += xmlEscaped(label);
  svg.text += "</title>\n";
}

void endSvg(Svg& svg) { svg.text += "</svg>\n"; }

void beginGroup(Svg& svg, std::string_view cls, std::string_view tooltip,
                const SvgAttributes& extra) {
  svg.text += "<g";
  classAndExtra(svg, cls, extra);
  svg.text += ">";
  if (!tooltip.empty()) {
    svg.text += "<title>";
    svg.text += xmlEscaped(tooltip);
    svg.text += "</title>";
  }
  svg.text += "\n";
}

void endGroup(Svg& svg) { svg.text += "</g>\n"; }

void line(Svg& svg, double x1, double y1, double x2, double y2, std::string_view cls,
          const SvgAttributes& extra) {
  svg.text += "<line";
  number(svg, "x1", x1);
  number(svg, "y1", y1);
  number(svg, "x2", x2);
  number(svg, "y2", y2);
  classAndExtra(svg, cls, extra);
  svg.text += "/>\n";
}

void rect(Svg& svg, double x, double y, double width, double height, std::string_view cls,
          const SvgAttributes& extra) {
  svg.text += "<rect";
  number(svg, "x", x);
  number(svg, "y", y);
  number(svg, "width", width);
  number(svg, "height", height);
  classAndExtra(svg, cls, extra);
  svg.text += "/>\n";
}

void circle(Svg& svg, double cx, double cy, double r, std::string_view cls,
            const SvgAttributes& extra) {
  svg.text += "<circle";
  number(svg, "cx", cx);
  number(svg, "cy", cy);
  number(svg, "r", r);
  classAndExtra(svg, cls, extra);
  svg.text += "/>\n";
}

void polyline(Svg& svg, const std::vector<SvgPoint>& points, std::string_view cls,
              const SvgAttributes& extra) {
  pointsElement(svg, "polyline", points, cls, extra, {});
}

void polygon(Svg& svg, const std::vector<SvgPoint>& points, std::string_view cls,
             const SvgAttributes& extra) {
  pointsElement(svg, "polygon", points, cls, extra, {});
}

void text(Svg& svg, double x, double y, std::string_view content, Anchor anchor,
          std::string_view cls, double rotate) {
  svg.text += "<text";
  number(svg, "x", x);
  number(svg, "y", y);
  attribute(svg, "text-anchor", anchorName(anchor));
  if (rotate != 0.0) {
    // The rotation is about the anchor point itself, so the text turns in place; drawPlot uses -90
    // for the y axis label.
    svg.text += " transform=\"rotate(" + svgNumber(rotate) + " " + svgNumber(x) + " " +
                svgNumber(y) + ")\"";
  }
  if (!cls.empty()) attribute(svg, "class", cls);
  svg.text += '>';
  svg.text += xmlEscaped(content);
  svg.text += "</text>\n";
}

std::vector<SvgPoint> simplified(const std::vector<SvgPoint>& line, double tolerance) {
  const std::size_t n = line.size();
  if (n < 3) return line;
  std::vector<bool> keep(n, false);
  keep.front() = keep.back() = true;
  // An explicit stack of index spans replaces recursion, so long lines cannot exhaust the call
  // stack. Only the kept flags depend on the order spans are processed.
  std::vector<std::pair<std::size_t, std::size_t>> spans = {{0, n - 1}};
  while (!spans.empty()) {
    const auto [a, b] = spans.back();
    spans.pop_back();
    const SvgPoint& p = line[a];
    const double dx = line[b].x - p.x;
    const double dy = line[b].y - p.y;
    const double chord = std::hypot(dx, dy);
    double farthest = -1.0;
    std::size_t at = a;
    for (std::size_t i = a + 1; i < b; ++i) {
      const double ex = line[i].x - p.x;
      const double ey = line[i].y - p.y;
      // |cross product| / chord is the distance from point i to the line through a and b. When a
      // and b coincide, it is the plain distance from a. For example, (0,0), (1,0.1), (2,0) gives
      // 0.1, so with tolerance 0.5 only the ends stay.
      const double d = chord > 0.0 ? std::fabs(dx * ey - dy * ex) / chord : std::hypot(ex, ey);
      if (d > farthest) {
        farthest = d;
        at = i;
      }
    }
    // Also stops on spans with no interior point (farthest stays -1) and on NaN distances. The
    // negated comparison rejects NaN.
    if (!(farthest > tolerance)) continue;
    keep[at] = true;
    spans.push_back({a, at});
    spans.push_back({at, b});
  }
  std::vector<SvgPoint> kept;
  for (std::size_t i = 0; i < n; ++i) {
    if (keep[i]) kept.push_back(line[i]);
  }
  return kept;
}

void arrow(Svg& svg, double x1, double y1, double x2, double y2, double head,
           std::string_view cls) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double length = std::hypot(dx, dy);
  // A zero or NaN length draws nothing, which also avoids dividing by it.
  if (!(length > 0.0)) return;
  const double ux = dx / length;
  const double uy = dy / length;
  // The shaft ends at the base of the head so it does not show past the tip. The head is a
  // triangle whose base reaches 0.45 × head to each side of that point.
  const double bx = x2 - head * ux;
  const double by = y2 - head * uy;
  line(svg, x1, y1, bx, by, cls);
  polygon(svg,
          {{x2, y2},
           {bx - 0.45 * head * uy, by + 0.45 * head * ux},
           {bx + 0.45 * head * uy, by - 0.45 * head * ux}},
          cls);
}

PlotAxis niceAxis(double lo, double hi, int ticks) {
  // Non-finite input gives the default axis, 0 to 1 in steps of 0.2.
  if (!std::isfinite(lo) || !std::isfinite(hi)) return {};
  if (lo > hi) std::swap(lo, hi);
  const double magnitude = std::max(std::fabs(lo), std::fabs(hi));
  if (hi - lo <= magnitude * 1e-9) {
    // A flat range is widened by 10% of its magnitude, or by 1 either side of zero, so the step
    // below is never zero.
    const double pad = magnitude > 0.0 ? 0.1 * magnitude : 1.0;
    lo -= pad;
    hi += pad;
  }
  const double rough = (hi - lo) / std::max(ticks, 1);
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  const double f = rough / power;
  // For example, 0 to 7.3 with 5 ticks: rough = 1.46, power = 1, f < 1.5 so the step is 1, and the
  // axis runs from 0 to 8.
  const double step = (f < 1.5 ? 1.0 : f < 3.0 ? 2.0 : f < 7.0 ? 5.0 : 10.0) * power;
  return {std::floor(lo / step + 1e-9) * step, std::ceil(hi / step - 1e-9) * step, step};
}

double pixelX(const PlotFrame& f, double x) {
  return f.left + (x - f.x.min) / (f.x.max - f.x.min) * f.width;
}

double pixelY(const PlotFrame& f, double y) {
  const double t = (y - f.y.min) / (f.y.max - f.y.min);
  // Without yDown, t is flipped so larger values sit higher on the page. valueY applies the same
  // flip to invert this mapping.
  return f.yDown ? f.top + t * f.height : f.top + (1.0 - t) * f.height;
}

double valueX(const PlotFrame& f, double px) {
  return f.x.min + (px - f.left) / f.width * (f.x.max - f.x.min);
}

double valueY(const PlotFrame& f, double py) {
  const double t = (py - f.top) / f.height;
  return f.y.min + (f.yDown ? t : 1.0 - t) * (f.y.max - f.y.min);
}

int labelExponent(const PlotAxis& axis) {
  const double m = std::max(std::fabs(axis.min), std::fabs(axis.max));
  // Negated comparisons make NaN and an all-zero axis return 0.
  if (!(m >= 1e4) && !(m > 0.0 && m < 1e-2)) return 0;
  const int e = static_cast<int>(std::floor(std::log10(m)));
  // Rounds down to a multiple of 3. For example, 25000 has e = 4 and gives 3, and 0.004 has e = -3
  // and gives -3.
  return static_cast<int>(std::floor(e / 3.0)) * 3;
}

std::string tickLabel(double v, double step, int exponent) {
  const double scale = std::pow(10.0, exponent);
  const double scaledStep = step / scale;
  // The decimals are those the scaled step needs: 0.2 gives 1, while 5 or 20 give 0. They are
  // capped at 12 for the format.
  const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(scaledStep) + 1e-9)));
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", std::min(decimals, 12), v / scale);
  std::string s = buffer;
  // Any text made only of '-', '0' and '.' (such as "-0.0") is written as "0".
  if (s.find_first_not_of("-0.") == std::string::npos) s.assign(1, '0');
  return s;
}

PlotFrame drawPlot(Svg& svg, const PlotSetup& setup) {
  bool seenX = false;
  bool seenY = false;
  double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
  for (const PlotSeries& s : setup.series) {
    for (const auto& [x, y] : s.points) {
      // A point counts toward the ranges only when both of its coordinates are finite, matching
      // what runsOf draws.
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      extend(x, seenX, x0, x1);
      extend(y, seenY, y0, y1);
    }
  }
  if (setup.xWithZero) extend(0.0, seenX, x0, x1);
  if (setup.yWithZero) extend(0.0, seenY, y0, y1);

  std::vector<const PlotSeries*> named;
  for (const PlotSeries& s : setup.series) {
    if (setup.legend && s.inLegend && !s.name.empty()) named.push_back(&s);
  }
  // Legend entries sit in columns of about 110 pixels within the width minus 16. For example,
  // width 240 gives 2 per row, so 5 names need 3 rows and add 3 × 15 + 4 pixels below the plot.
  const int perRow = std::max(1, static_cast<int>((setup.width - 16.0) / 110.0));
  const int legendRows = (static_cast<int>(named.size()) + perRow - 1) / perRow;
  const double totalHeight = setup.height + legendRows * kLegendRow + (legendRows > 0 ? 4.0 : 0.0);

  PlotFrame f;
  f.left = kMarginLeft;
  f.top = kMarginTop;
  f.width = setup.width - kMarginLeft - kMarginRight;
  f.height = setup.height - kMarginTop - kMarginBottom;
  // About one x interval per 45 pixels and one y interval per 40, with at least 2. With no finite
  // data, each axis is 0 to 1.
  f.x = niceAxis(seenX ? x0 : 0.0, seenX ? x1 : 1.0, std::max(2, static_cast<int>(f.width / 45.0)));
  f.y =
      niceAxis(seenY ? y0 : 0.0, seenY ? y1 : 1.0, std::max(2, static_cast<int>(f.height / 40.0)));
  f.yDown = setup.yDown;

  beginSvg(svg, setup.width, totalHeight, setup.title, {{"class", "plot"}});
  text(svg, setup.width / 2.0, 16.0, setup.title, Anchor::Middle, "plot-title");
  rect(svg, f.left, f.top, f.width, f.height, "frame");

  const int ex = labelExponent(f.x);
  const int ey = labelExponent(f.y);
  long first = 0, last = 0;
  beginGroup(svg, "ticks x");
  tickRange(f.x, first, last);
  for (long k = first; k <= last; ++k) {
    const double v = static_cast<double>(k) * f.x.step;
    const double px = pixelX(f, v);
    // The line at value zero gets an extra class so it can be drawn apart from the other grid
    // lines.
    line(svg, px, f.top, px, f.top + f.height, k == 0 ? "grid zero" : "grid");
    text(svg, px, f.top + f.height + 13.0, tickLabel(v, f.x.step, ex), Anchor::Middle, "tick");
  }
  endGroup(svg);
  beginGroup(svg, "ticks y");
  tickRange(f.y, first, last);
  for (long k = first; k <= last; ++k) {
    const double v = static_cast<double>(k) * f.y.step;
    const double py = pixelY(f, v);
    line(svg, f.left, py, f.left + f.width, py, k == 0 ? "grid zero" : "grid");
    text(svg, f.left - 4.0, py + 4.0, tickLabel(v, f.y.step, ey), Anchor::End, "tick");
  }
  endGroup(svg);
  text(svg, f.left + f.width / 2.0, setup.height - 12.0, scaledLabel(setup.xLabel, ex),
       Anchor::Middle, "axis-label");
  text(svg, 13.0, f.top + f.height / 2.0, scaledLabel(setup.yLabel, ey), Anchor::Middle,
       "axis-label", -90.0);

  // The frame and axes are still drawn when there is no data, with a note in the middle.
  if (!seenX || !seenY) {
    text(svg, f.left + f.width / 2.0, f.top + f.height / 2.0, "no values", Anchor::Middle, "note");
  }
  beginGroup(svg, "data");
  for (const PlotSeries& s : setup.series) drawSeries(svg, f, s);
  endGroup(svg);

  if (!named.empty()) {
    beginGroup(svg, "legend");
    const double columnWidth = (setup.width - 16.0) / perRow;
    for (std::size_t i = 0; i < named.size(); ++i) {
      const double x = 8.0 + static_cast<double>(i % perRow) * columnWidth;
      // Legend rows start below setup.height, in the space added to totalHeight, so they never
      // overlap the axis label.
      const double y = setup.height + 4.0 + static_cast<double>(i / perRow) * kLegendRow;
      line(svg, x, y + 6.0, x + 18.0, y + 6.0, "key " + named[i]->cls);
      text(svg, x + 22.0, y + 10.0, named[i]->name, Anchor::Start, "legend-text");
    }
    endGroup(svg);
  }
  endSvg(svg);
  return f;
}

}  // namespace tavro::results
