// Table N: the p-y curves the input asks to print, each with its status message or its
// generated points on the report and the plot data file; and the working copies that the
// curve outputs evaluate on, so that an output never changes what a later analysis reads.
#pragma once

#include <memory>

#include "io/error_code.h"
#include "model/analysis_model.h"
#include "model/node_table.h"
#include "model/pile_table.h"
#include "soil/py_evaluation.h"
#include "soil/soil_profile.h"

namespace tavro {

/// Status of a requested curve.
enum PrintedCurveStatus : int {
  kCurveGenerated = 0,
  kFirstAtCapLevel = 1,     // generated with the cap width
  kFurtherAtCapLevel = 2,
  kAtOrAboveGround = 3,
  kBelowTip = 4,
  kAboveCapTop = 5,
  kAbovePileTop = 6,
};

/// The status of every requested curve, by curve number.
struct PrintedCurveStatuses {
  Table<int, kMaxPrintedPyCurves> status;
};
PrintedCurveStatuses printedCurveStatuses(const AnalysisModel& m, const PileTable& piles);

/// The evaluation state the curve outputs work on: a copy of the analyses' context (for the
/// run-wide deflection floor) and equivalent depths, and a node table of their own.
struct CurveOutputWork {
  PyEvaluationContext context;
  EquivalentDepthCache equivalentDepths;
  NodeTable nodes;
};
std::unique_ptr<CurveOutputWork> curveOutputWorkFrom(const PyEvaluationContext& context,
                                                     const EquivalentDepthCache& depths);

/// What the curve outputs read.
struct CurveOutputInputs {
  AnalysisModel& model;
  const PileTable& piles;
  const SoilProfile& profile;
  const SectionProperties& sections;
};

/// Makes group g current in the working context: its property, head, ground offset, depth
/// factor set, multipliers and curve set.
void makeCurveGroupCurrent(const CurveOutputInputs& in, CurveOutputWork& w, int g);

/// Puts the single evaluation node at coordinate x of group g's pile (the second node one
/// element length below it) with the pile's width there, in the first layer whose bottom lies
/// below x. Returns that layer, 0 when there is none.
int placeCurveNode(const CurveOutputInputs& in, CurveOutputWork& w, int g, double x);

/// Receives Table N for the outputs for people (the command's CSV of the printed curves): the
/// number of requested curves when Table N starts, then every generated curve with its depth
/// below the ground and its points as printed. The engine's own files do not depend on it.
struct PrintedCurveSink {
  void (*begin)(void* context, int curves);
  void (*curve)(void* context, int curve, int group, double depth, const CurvePointBuffer& points);
  void* context;
};
/// The process-wide sink, like the channel table; none (null functions) until a front end
/// sets one.
void setPrintedCurveSink(const PrintedCurveSink& sink);

/// Table N after the driver's heading: the status of every curve, the header pair, then per
/// curve its message or its points. Returns the first code of an evaluation.
ErrorCode printRequestedPyCurves(const CurveOutputInputs& in, CurveOutputWork& w);

}  // namespace tavro
