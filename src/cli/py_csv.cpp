/*
 * Builds CSV text from p-y curves delivered through the printed-curve sink. install registers the
 * static begin and curve functions with this object as context; begin marks the start and writes
 * the heading, then each curve call appends its rows.
 */
#include "cli/py_csv.h"

#include "results/run_results.h"

namespace tavro::cli {

void PyCurvesCsv::install() {
  started_ = false;
  csv_.clear();
  setPrintedCurveSink({&PyCurvesCsv::begin, &PyCurvesCsv::curve, this});
  installed_ = true;
}

void PyCurvesCsv::uninstall() {
  if (!installed_) return;
  setPrintedCurveSink({nullptr, nullptr, nullptr});
  installed_ = false;
}

void PyCurvesCsv::begin(void* self, int /*curves*/) {
  auto& me = *static_cast<PyCurvesCsv*>(self);
  me.started_ = true;
  me.csv_ = "curve,group,depth,y,p\n";
}

void PyCurvesCsv::curve(void* self, int curve, int group, double depth,
                        const CurvePointBuffer& points) {
  auto& me = *static_cast<PyCurvesCsv*>(self);
  const std::string lead =
      std::to_string(curve) + "," + std::to_string(group) + "," + results::shortestNumber(depth) + ",";
  // Points are read from index 1 to nPoints, so a curve with zero points adds no row.
  for (int i = 1; i <= points.nPoints; ++i) {
    me.csv_ += lead + results::shortestNumber(points.y[i]) + "," + results::shortestNumber(points.p[i]) + "\n";
  }
}

}  // namespace tavro::cli
