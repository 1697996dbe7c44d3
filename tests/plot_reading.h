// Reading a drawn plot back as a person reads it: the tick labels give the scale of each axis,
// and a curve's pixels are turned back into values through them.
#pragma once

#include <string>
#include <vector>

namespace tavro::testing {

struct Tick {
  double pixel;  // where the grid line of the tick is drawn
  double value;  // the label's number
};

struct PlotPoint {
  double x;
  double y;
};

/// The ticks of axis "x" or "y" of the plot document `svg`.
std::vector<Tick> ticksOf(const std::string& svg, const std::string& axis);
/// The power of ten that the labels of axis "x" (0) or "y" (1) are multiplied by ("×10³").
int labelExponent(const std::string& svg, int axis);
/// The pixels of the curve whose data-series attribute is `name`.
std::vector<PlotPoint> pointsOf(const std::string& svg, const std::string& name);
/// The value at `pixel` on the axis that `ticks` mark, labels times 10^exponent.
double valueAt(const std::vector<Tick>& ticks, int exponent, double pixel);
/// The value that one pixel spans on the axis that `ticks` mark.
double valuePerPixel(const std::vector<Tick>& ticks, int exponent);
/// The plot document (<svg ...>...</svg>) of `page` that holds `marker`, or else the first one
/// after it; "" without one.
std::string plotAfter(const std::string& page, const std::string& marker);

}  // namespace tavro::testing
