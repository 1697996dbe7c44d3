/*
 * Reads a plot's SVG text back into numbers. ticksOf takes each tick's grid-line pixel and label
 * value from an axis's tick group, labelExponent takes the power of ten from an axis label's "×10"
 * suffix in superscript digits, and pointsOf takes a curve's pixel pairs. valueAt and
 * valuePerPixel then map pixels to values linearly through the first and last tick, scaled by that
 * power, and plotAfter first cuts one svg element out of a page.
 */
#include "plot_reading.h"

#include <cmath>
#include <regex>

namespace tavro::testing {

std::vector<Tick> ticksOf(const std::string& svg, const std::string& axis) {
  const std::size_t begin = svg.find("<g class=\"ticks " + axis + "\">");
  if (begin == std::string::npos) return {};
  const std::size_t end = svg.find("</g>", begin);
  // The group ends at the first "</g>" after it; if none follows, substr takes the rest of the
  // document.
  const std::string part = svg.substr(begin, end - begin);
  // The x axis takes x1 as the pixel and the y axis takes y1, and each line must be followed
  // directly by a newline and its text label.
  const std::regex tick(
      axis == "x"
          ? "<line x1=\"([-0-9.]+)\"[^>]*/>\\n<text[^>]*>([-0-9.]+)</text>"
          : "<line x1=\"[-0-9.]+\" y1=\"([-0-9.]+)\"[^>]*/>\\n<text[^>]*>([-0-9.]+)</text>");
  std::vector<Tick> ticks;
  for (auto it = std::sregex_iterator(part.begin(), part.end(), tick); it != std::sregex_iterator();
       ++it) {
    ticks.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
  }
  return ticks;
}

int labelExponent(const std::string& svg, int axis) {
  static const char* const kDigits[] = {"\u2070", "\u00B9", "\u00B2", "\u00B3", "\u2074",
                                        "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
  const std::regex label("class=\"axis-label\">([^<]*)</text>");
  auto it = std::sregex_iterator(svg.begin(), svg.end(), label);
  // Axis 0 is the first axis-label match and axis 1 the second; with fewer labels the result is 0.
  for (int k = 0; k < axis && it != std::sregex_iterator(); ++k) ++it;
  if (it == std::sregex_iterator()) return 0;
  const std::string text = (*it)[1];
  const std::string times = "\u00D710";
  const std::size_t at = text.find(times);
  if (at == std::string::npos) return 0;
  std::string rest = text.substr(at + times.size());
  int sign = 1;
  if (rest.rfind("\u207B", 0) == 0) {
    sign = -1;
    rest = rest.substr(std::string("\u207B").size());
  }
  int n = 0;
  // Stops at the first character that is not a superscript digit: "×10⁻¹²" gives sign -1, then ¹
  // and ² make n 12, and the result is -12.
  for (bool found = true; found && !rest.empty();) {
    found = false;
    for (int d = 0; d < 10 && !found; ++d) {
      const std::string digit = kDigits[d];
      if (rest.rfind(digit, 0) != 0) continue;
      n = 10 * n + d;
      rest = rest.substr(digit.size());
      found = true;
    }
  }
  return sign * n;
}

std::vector<PlotPoint> pointsOf(const std::string& svg, const std::string& name) {
  const std::size_t at = svg.find("data-series=\"" + name + "\"");
  if (at == std::string::npos) return {};
  // Adding 8 skips the text `points="` to reach the list.
  const std::size_t from = svg.find("points=\"", at) + 8;
  const std::string list = svg.substr(from, svg.find('"', from) - from);
  std::vector<PlotPoint> points;
  // The list is "x,y x,y", split on single blanks: "10,20 30,40" gives (10,20) and (30,40).
  for (std::size_t i = 0; i < list.size();) {
    const std::size_t comma = list.find(',', i);
    std::size_t blank = list.find(' ', comma);
    if (blank == std::string::npos) blank = list.size();
    points.push_back({std::stod(list.substr(i, comma - i)),
                      std::stod(list.substr(comma + 1, blank - comma - 1))});
    i = blank + 1;
  }
  return points;
}

double valueAt(const std::vector<Tick>& ticks, int exponent, double pixel) {
  const Tick& a = ticks.front();
  const Tick& b = ticks.back();
  const double scale = std::pow(10.0, exponent);
  // Ticks must be non-empty, with different pixels at the two ends. Ticks (100 px, 0) and (300 px,
  // 4), exponent 3 and pixel 200 give 1000 × (0 + 100 × 4 / 200) = 2000.
  return scale * (a.value + (pixel - a.pixel) * (b.value - a.value) / (b.pixel - a.pixel));
}

double valuePerPixel(const std::vector<Tick>& ticks, int exponent) {
  const Tick& a = ticks.front();
  const Tick& b = ticks.back();
  // fabs keeps the span positive whichever way the axis runs.
  return std::pow(10.0, exponent) * std::fabs((b.value - a.value) / (b.pixel - a.pixel));
}

std::string plotAfter(const std::string& page, const std::string& marker) {
  const std::size_t at = page.find(marker);
  if (at == std::string::npos) return "";
  std::size_t begin = page.rfind("<svg", at);
  // If the nearest svg before the marker closes before the marker, the marker is not inside it, so
  // the next svg after the marker is taken.
  if (begin == std::string::npos || page.find("</svg>", begin) < at) begin = page.find("<svg", at);
  if (begin == std::string::npos) return "";
  const std::size_t end = page.find("</svg>", begin);
  if (end == std::string::npos) return "";
  // Adding 6 keeps the closing "</svg>" in the result.
  return page.substr(begin, end + 6 - begin);
}

}  // namespace tavro::testing
