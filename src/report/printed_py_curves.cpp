/*
 * Produces Table N, the p-y curves the input asks to print. printedCurveStatuses first classifies
 * each request by its depth against the group's ground, tip, and cap top or pile head, and in the
 * embedded-cap case marks only the first cap-level request as generated. printRequestedPyCurves
 * then walks the requests, writing either a refusal message with a zero-point plot record, or a
 * heading, a plot record and the evaluated points. Before each evaluation, makeCurveGroupCurrent
 * and placeCurveNode load the group and a two-node table into the CurveOutputWork copy. Generated
 * curves also go to the sink when one is set, and to collectPyCurve.
 */
#include "report/printed_py_curves.h"

#include "io/channels.h"
#include "protocol/unit_labels.h"
#include "report/result_collector.h"
#include "report/section_along.h"

namespace tavro {

namespace {

// A depth less than 1e-6 below the ground still counts as at or above it.
constexpr double kGroundTolerance = 1.0E-6;

// The refusals that name the pile: the same lead, the reason and the coordinate that bounds it.
#define TAVRO_REFUSAL_LEAD                                                                  \
  "(/,/,9X,'CURVE NUMBER              =',I5,/,/,9X,'PILE GROUP NUMBER         =',I5,/,/,9X," \
  "'CURVE NOT GENERATED SINCE REQUIRED DEPTH,  ',F10.2,1X,A2,',',/,9X,"
constexpr const char* kAboveGroundText =
    TAVRO_REFUSAL_LEAD "'IS ABOVE OR EQUAL TO THE SOIL GROUND ','FOR REQUIRED PILE, ',F10.2,1X,A2)";
constexpr const char* kBelowTipText = TAVRO_REFUSAL_LEAD "'IS BELOW TIP OF REQUIRED PILE, ',F10.2,1X,A2)";
constexpr const char* kAboveCapTopText = TAVRO_REFUSAL_LEAD "'IS ABOVE TOP OF PILE CAP, ',F10.2,1X,A2)";
constexpr const char* kAbovePileTopText =
    TAVRO_REFUSAL_LEAD "'IS ABOVE TOP OF REQUIRED PILE, ',F10.2,1X,A2)";
constexpr const char* kAboveSoilTopText =
    TAVRO_REFUSAL_LEAD "'IS ABOVE OR EQUAL TO THE DEFINED SOIL TOP, ',F10.2,1X,A2)";
#undef TAVRO_REFUSAL_LEAD
constexpr const char* kBelowSoilBottomText =
    "(/,/,9X,'CURVE NUMBER              =',I5,/,/,9X,'PILE GROUP NUMBER         =',I5,/,/,9X,"
    "'CURVE NOT GENERATED SINCE REQUIRED DEPTH,     ',F10.2,1X,A2,',',/,9X,"
    "'IS BELOW OR EQUAL TO THE DEFINED SOIL BOTTOM, ',F10.2,1X,A2)";
// The only refusal that reports a layer number in place of a bounding coordinate.
constexpr const char* kInUserCurveLayerText =
    "(/,/,9X,'CURVE NUMBER              =',I5,/,/,9X,'PILE GROUP NUMBER         =',I5,/,/,9X,"
    "'CURVE NOT GENERATED SINCE REQUIRED DEPTH,     ',F10.2,1X,A2,',',/,9X,"
    "'IS WITHIN LAYER ',I3,', WHICH IS SET AS USER DEFINED P-Y CURVES')";
// The cap-level texts carry no pile group line.
constexpr const char* kOnlyOneAtCapText =
    "(/,/,9X,'CURVE NUMBER              =',I5,/,/,9X,'AT PILE CAP LEVEL, DEPTH  =',F10.2,1X,"
    "A2,/,/,9X,'CURVE NOT GENERATED SINCE ONLY ONE CURVE ',/,9X,'AT PILE CAP LEVEL CAN BE "
    "PRINTED ')";
constexpr const char* kGeneratedAtCapText =
    "(/,/,9X,'CURVE NUMBER              =',I5,/,/,9X,'AT PILE CAP LEVEL, DEPTH  =',F10.2,1X,"
    "A2,/,/,9X,'NUMBER OF POINTS ON CURVE =',I5)";
constexpr const char* kGeneratedText =
    "(/,/,9X,'CURVE NUMBER              =',I5,/,/,9X,'PILE GROUP NUMBER         =',I5,/,/,9X,"
    "'DEPTH                     =',F10.2,1X,A2,/,/,9X,'NUMBER OF POINTS ON CURVE =',I5)";

// Returns 0 for a property index outside 1..kMaxPileProperties, so for such a pile every depth
// below the head is classed as below the tip.
double pileLength(const AnalysisModel& m, const PileTableRow& pile) {
  const int w = pile.property;
  return w >= 1 && w <= kMaxPileProperties ? m.pileProperties[w].length : 0.0;
}

// Requests naming a group outside 1..NPILES get no status here, and printing gives them only a
// zero-point plot record with no report message.
bool validGroup(const PileTable& piles, int g) { return g >= 1 && g <= piles.NPILES; }

// Starts with null functions; printRequestedPyCurves checks each pointer before calling it.
PrintedCurveSink theSink{nullptr, nullptr, nullptr};

}  // namespace

void setPrintedCurveSink(const PrintedCurveSink& sink) { theSink = sink; }

PrintedCurveStatuses printedCurveStatuses(const AnalysisModel& m, const PileTable& piles) {
  PrintedCurveStatuses s{};
  const int n = m.nPrintedPyCurves;
  const double T = m.cap.capThickness;
  const bool capOn = m.control.capEmbedmentOption > 0;
  // Requests numbered beyond kMaxPrintedPyCurves are ignored.
  for (int c = 1; c <= n && c <= kMaxPrintedPyCurves; ++c) {
    const PrintedPyCurve& r = m.printedPyCurves[c];
    if (!validGroup(piles, r.pileGroup)) continue;
    const PileTableRow& pile = piles[r.pileGroup];
    const double d = r.depth;
    const double V = pile.x;
    int status = kCurveGenerated;
    // The checks run in sequence and a later match overwrites an earlier one: with the head V = 0,
    // a cap of thickness T = 2 and the ground at -3, a depth of -4 is first at or above the ground
    // and finally kAboveCapTop.
    if (d - pile.ground - V <= kGroundTolerance) status = kAtOrAboveGround;
    if (d > V + pileLength(m, pile)) status = kBelowTip;
    // Without an embedded cap, depths at or above the pile head are refused; with one, the bound
    // moves up to the cap top at V - T.
    if (capOn) {
      if (d <= V - T) status = kAboveCapTop;
    } else if (d <= V) {
      status = kAbovePileTop;
    }
    s.status[c] = status;
  }
  if (!capOn) return s;
  bool first = true;
  // Requests still generated whose depth lies within [V - T, V] are taken in curve order, and the
  // first becomes kFirstAtCapLevel while every later one becomes kFurtherAtCapLevel. The first
  // flag is shared across all groups; with V = 0 and T = 2, depths -1 and then -0.5 get statuses 1
  // and 2.
  for (int c = 1; c <= n && c <= kMaxPrintedPyCurves; ++c) {
    const PrintedPyCurve& r = m.printedPyCurves[c];
    if (s.status[c] != kCurveGenerated || !validGroup(piles, r.pileGroup)) continue;
    const double V = piles[r.pileGroup].x;
    if (V - T <= r.depth && r.depth <= V) {
      s.status[c] = first ? kFirstAtCapLevel : kFurtherAtCapLevel;
      first = false;
    }
  }
  return s;
}

std::unique_ptr<CurveOutputWork> curveOutputWorkFrom(const PyEvaluationContext& context,
                                                     const EquivalentDepthCache& depths) {
  auto w = std::make_unique<CurveOutputWork>();
  w->context = context;
  w->equivalentDepths = depths;
  return w;
}

void makeCurveGroupCurrent(const CurveOutputInputs& in, CurveOutputWork& w, int g) {
  const AnalysisModel& m = in.model;
  const PileTableRow& pile = in.piles[g];
  PyEvaluationContext& ctx = w.context;
  // Reset for every curve so that a value left by an earlier curve does not carry over.
  ctx.useCapWidth = false;
  ctx.group = {g,
               pile.property,
               pile.x,
               pile.ground,
               pile.depthFactorSet,
               m.pileFactors[kPMultiplierY][g],
               m.pileFactors[kYMultiplierY][g],
               pile.pyCurveSet};
  // Every output curve measures its depth from its own group's ground.
  ctx.groundOffset = pile.ground;
}

int placeCurveNode(const CurveOutputInputs& in, CurveOutputWork& w, int g, double x) {
  const AnalysisModel& m = in.model;
  const PileTableRow& pile = in.piles[g];
  NodeTable& t = w.nodes;
  const int property = pile.property;
  const PileProperty& p = m.pileProperties[property];
  // The element length is length / increments, or the whole length when increments is below 1; a
  // length of 10 in 10 increments gives h = 1 and nodes at x and x + 1.
  const double h = p.increments >= 1 ? p.length / p.increments : p.length;
  t.nIncrements = 1;
  t.spacing = h;
  for (int slot : {nodeSlot(1), nodeSlot(2)}) {
    t.pyDeflection[slot] = 0.0;
    t.soilMovementY[slot] = 0.0;
    t.soilMovementZ[slot] = 0.0;
    t.soilModulus[slot] = 0.0;
    t.soilReaction[slot] = 0.0;
  }
  t.x[nodeSlot(1)] = x;
  t.x[nodeSlot(2)] = x + h;
  // Widths are looked up by distance below the pile head, x - pile.x.
  t.width[nodeSlot(1)] = sectionValuesAt(m, in.sections, property, x - pile.x).width;
  t.width[nodeSlot(2)] = sectionValuesAt(m, in.sections, property, x + h - pile.x).width;
  int layer = 0;
  for (int k = 1; k <= kMaxSoilLayers; ++k) {
    t.layerFirstNode[k] = 0;
    t.layerLastNode[k] = 0;
  }
  // Picks the first layer whose bottom is strictly below x, so a depth on a boundary takes the
  // lower layer; with layers -3..5 and 5..8, x = 5 gives layer 2.
  for (int k = 1; k <= in.profile.nLayers; ++k) {
    if (in.profile.layerBottom[k] > x) {
      layer = k;
      break;
    }
  }
  // Only that layer gets node 1 as its first and last node; all the others stay 0.
  if (layer != 0) t.layerFirstNode[layer] = t.layerLastNode[layer] = 1;
  return layer;
}

ErrorCode printRequestedPyCurves(const CurveOutputInputs& in, CurveOutputWork& w) {
  AnalysisModel& m = in.model;
  const SoilProfile& soil = in.profile;
  PyEvaluationContext& ctx = w.context;
  const std::string& unit = unitLabels().lengthLabel2;
  // The count is capped at kMaxPrintedPyCurves, and the headers print the capped count.
  const int n = m.nPrintedPyCurves < kMaxPrintedPyCurves ? m.nPrintedPyCurves
                                                          : kMaxPrintedPyCurves;
  ctx.mode = PyOutputMode::PrintedCurve;
  // Computed before any output because a cap-level status depends on the requests that come before
  // it.
  const PrintedCurveStatuses statuses = printedCurveStatuses(m, in.piles);
  writeRecord(kReport, "(/,/,5X,'* GENERATED P-Y CURVES *',/,/,5X,'NUMBER OF CURVES  :',I5)", n);
  writeRecord(kPlotFile, "(5X,'* GENERATED P-Y CURVES *',/,5X,I5)", n);
  // begin receives the same count as the headers, refused curves included.
  if (theSink.begin != nullptr) theSink.begin(theSink.context, n);

  const double T = m.cap.capThickness;
  const int nLayers = soil.nLayers;
  for (int c = 1; c <= n; ++c) {
    const PrintedPyCurve& r = m.printedPyCurves[c];
    const int g = r.pileGroup;
    const double d = r.depth;
    if (!validGroup(in.piles, g)) {
      writeRecord(kPlotFile, "(I5,I5,I5)", c, g, 0);
      continue;
    }
    const PileTableRow& pile = in.piles[g];
    const double V = pile.x;
    makeCurveGroupCurrent(in, w, g);
    const int layer = placeCurveNode(in, w, g, d);
    ctx.curveIndex = c;
    // The deflection count is clamped to 0..kMaxOutputCurvePoints, and unused slots are zeroed so
    // no earlier curve's deflections remain.
    const int requested = r.nDeflections < 0 ? 0
                          : r.nDeflections > kMaxOutputCurvePoints ? kMaxOutputCurvePoints
                                                                   : r.nDeflections;
    ctx.requestedPoints = requested;
    for (int i = 1; i <= kMaxOutputCurvePoints; ++i) {
      ctx.requestedDeflections[i] = i <= requested ? r.deflections[i] : 0.0;
    }
    ctx.curve.nPoints = 0;
    // The printed point count is the requested count, or kDefaultCurvePoints when none were given.
    const int Q = requested > 0 ? requested : kDefaultCurvePoints;
    const int status = statuses.status[c];

    bool generated = false;
    // The order decides the message: status refusals come first, then the soil top, then the soil
    // bottom or no layer, then a user-curve layer; only a depth that passes all of these is
    // evaluated.
    if (status == kFurtherAtCapLevel) {
      writeRecord(kReport, kOnlyOneAtCapText, c, d, unit);
    } else if (status == kAtOrAboveGround) {
      writeRecord(kReport, kAboveGroundText, c, g, d, unit, pile.ground + V, unit);
    } else if (status == kBelowTip) {
      writeRecord(kReport, kBelowTipText, c, g, d, unit, V + pileLength(m, pile), unit);
    } else if (status == kAboveCapTop) {
      writeRecord(kReport, kAboveCapTopText, c, g, d, unit, V - T, unit);
    } else if (status == kAbovePileTop) {
      writeRecord(kReport, kAbovePileTopText, c, g, d, unit, V, unit);
    } else if (nLayers < 1 || d <= soil.layerTop[1]) {
      writeRecord(kReport, kAboveSoilTopText, c, g, d, unit, soil.layerTop[1], unit);
    } else if (d >= soil.layerBottom[nLayers] || layer == 0) {
      writeRecord(kReport, kBelowSoilBottomText, c, g, d, unit, soil.layerBottom[nLayers], unit);
    } else if (soil.layerType[layer] == kUserCurves) {
      // The layer the evaluation would use: at a boundary the lower one.
      writeRecord(kReport, kInUserCurveLayerText, c, g, d, unit, layer);
    } else {
      generated = true;
    }
    if (!generated) {
      writeRecord(kPlotFile, "(I5,I5,I5)", c, g, 0);
      continue;
    }
    if (status == kFirstAtCapLevel) {
      writeRecord(kReport, kGeneratedAtCapText, c, d, unit, Q);
    } else {
      writeRecord(kReport, kGeneratedText, c, g, d, unit, Q);
    }
    writeRecord(kPlotFile, "(I5,I5,I5)", c, g, Q);
    PyEvaluation e{m, soil, ctx, w.equivalentDepths, w.nodes};
    // An evaluation error ends Table N at once, so later curves get neither messages nor plot
    // records.
    if (ErrorCode rc = evaluateLayerCurves(e); rc != kOk) return rc;
    if (theSink.curve != nullptr) {
      // The sink and the collector get the depth below the group's ground, d - (V + ground); a
      // head at 0, ground offset 1 and curve at 6 give 5.
      theSink.curve(theSink.context, c, g, d - pile.ground - V, ctx.curve);
    }
    collectPyCurve(g, d - pile.ground - V, ctx.curve);
  }
  return kOk;
}

}  // namespace tavro
