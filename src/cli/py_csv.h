// The printed p-y curves of a run as CSV (`STEM.py.csv`), collected from Table N through the
// engine's printed-curve sink, so that they can be plotted in any tool.
#pragma once

#include <string>

#include "report/printed_py_curves.h"

namespace tavro::cli {

/// Collects the curves of one run while installed: the heading "curve,group,depth,y,p", then
/// one row per point of every generated curve (depth below the ground surface), the numbers in
/// their shortest form that reads back to the same value.
class PyCurvesCsv {
 public:
  PyCurvesCsv() = default;
  PyCurvesCsv(const PyCurvesCsv&) = delete;
  PyCurvesCsv& operator=(const PyCurvesCsv&) = delete;
  ~PyCurvesCsv() { uninstall(); }

  void install();
  void uninstall();
  /// Whether the run reached Table N.
  bool started() const { return started_; }
  const std::string& text() const { return csv_; }

  // The sink's functions.
  static void begin(void* self, int curves);
  static void curve(void* self, int curve, int group, double depth,
                    const CurvePointBuffer& points);

 private:
  bool installed_ = false;
  bool started_ = false;
  std::string csv_;
};


}  // namespace tavro::cli
