/*
 * Gathers the results of a run into one process-wide CollectedRun, through hooks that the
 * reporting pass calls and that do nothing while no collector is installed. setResultCollector
 * installs the collector and routes noted warnings to noteFromTap. collectAnalysis opens a new
 * analysis, and the hooks that follow write into it through current(): outcome, origin, piles and
 * warnings. collectPileSlots must run before the per-pile hooks, which otherwise drop their
 * values. Pile failure warnings wait in pendingFailures until keepPileFailures moves them into the
 * analysis, and restartPileFailures or a new analysis discards them.
 */
#include "report/result_collector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pile/axial_torsional.h"
#include "protocol/unit_labels.h"
#include "report/envelope_tables.h"
#include "soil/curve_store.h"
#include "soil/py_evaluation.h"

namespace tavro {
namespace {

// The installed collector, set only by setResultCollector; while it is null every hook returns at
// once.
ResultCollector* theCollector = nullptr;

// A plane run's hooks give the plane's three components in the leading places, as its rows'
// results and its envelope hold them; they are filed as X, Y and the rotation (or moment)
// about Z, where a pile in space has them, and the second lateral direction has no values.
bool planeRun() { return theCollector != nullptr && theCollector->run.analysisType == 2; }

// In a plane run, components 0, 1 and 2 land in places 0, 1 and 5: {a, b, c, ...} becomes {a, b,
// 0, 0, 0, c}, and whatever the input held past index 2 is dropped.
Vector6 filed(const Vector6& v) {
  return planeRun() ? Vector6{v[0], v[1], 0.0, 0.0, 0.0, v[2]} : v;
}

PileHeadValues filed(const PileHeadValues& h) {
  return {filed(h.displacement), filed(h.force), h.stress};
}

// In a plane run, the columns that isPlaneHiddenColumn names are switched off; k is 1-based while
// the array is 0-based.
std::array<bool, kAlongPileColumns> filed(std::array<bool, kAlongPileColumns> columns) {
  if (planeRun()) {
    for (int k = 1; k <= kAlongPileColumns; ++k) {
      columns[k - 1] = columns[k - 1] && !isPlaneHiddenColumn(k);
    }
  }
  return columns;
}

// Strips only spaces, not tabs; an empty or all-space input gives "", and "  NAME  " gives "NAME".
std::string trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  const std::size_t last = s.find_last_not_of(' ');
  return std::string(s.substr(first, last - first + 1));
}

/// A warning goes to the analysis in progress, or to the run outside one. The pile failure
/// warnings wait for the solver to keep those of its last iteration.
void noteFromTap(void* context, WarningKind kind, int group, std::string_view text) {
  auto& c = *static_cast<ResultCollector*>(context);
  ResultWarning w{kind, group, std::string(text)};
  // Bearing, pull-out and torsion warnings are held back, so that only those of the iteration the
  // solver keeps ever reach the analysis.
  if (kind == WarningKind::Bearing || kind == WarningKind::PullOut ||
      kind == WarningKind::Torsion) {
    c.pendingFailures.push_back(std::move(w));
    return;
  }
  // A warning noted before the first collectAnalysis belongs to the run as a whole.
  if (c.run.analyses.empty()) {
    c.run.runWarnings.push_back(std::move(w));
  } else {
    c.run.analyses.back().warnings.push_back(std::move(w));
  }
}

/// The analysis in progress; null without a collector or before the first analysis.
CollectedAnalysis* current() {
  if (theCollector == nullptr || theCollector->run.analyses.empty()) return nullptr;
  return &theCollector->run.analyses.back();
}

/// The slot of pile `group` in the analysis in progress, null when there is none: the slots are
/// made on the calling thread before the pass, so that the pass only writes its own.
CollectedPile* slotOf(int group) {
  CollectedAnalysis* a = current();
  // Groups are 1-based; a group out of range, or any group before collectPileSlots, gives null and
  // the hook drops its values. Each pile writes only its own element, and the vector is not
  // resized during the pass.
  if (a == nullptr || group < 1 || group > static_cast<int>(a->piles.size())) return nullptr;
  return &a->piles[static_cast<std::size_t>(group) - 1];
}

// Codes 1 and 10 both count as completed; 4, 8 and any unknown code fall to NotFinished.
ResultOutcome outcomeOfCode(int code) {
  switch (code) {
    case 1:
    case 10: return ResultOutcome::Completed;
    case 2: return ResultOutcome::Partial;
    case 3: return ResultOutcome::NoCapConvergence;
    case 5: return ResultOutcome::ForceZero;
    case 6: return ResultOutcome::NoPileConvergence;
    case 7: return ResultOutcome::Singular;
    case 9: return ResultOutcome::Skipped;
    default: return ResultOutcome::NotFinished;
  }
}

/// The text of an outcome line of the case status log, without its code.
std::string outcomeTextOf(int code, double factor) {
  switch (code) {
    case 1: return "ANALYSIS COMPLETED";
    case 2: {
      char text[64];
      // %8.2f pads to eight characters: a factor of 0.484375 gives "SOLUTION AT    48.44 % OF THE
      // TOTAL LOAD".
      std::snprintf(text, sizeof text, "SOLUTION AT %8.2f %% OF THE TOTAL LOAD", 100.0 * factor);
      return text;
    }
    case 3: return "NO CONVERGENCE ON PILE CAP";
    case 6: return "NO CONVERGENCE ON PILES";
    case 7: return "SINGULAR STIFFNESS MATRIX";
    case 9: return "ANALYSIS NOT PERFORMED";
    // Codes 5 and 10, and any unlisted code, have no text of their own.
    default: return "";
  }
}

// Callers check for a collector first; the curve's points are 1-based, nPoints of them, and are
// filed as (movement, force).
void collectMovementCurve(CurveKind kind, int property, int inputCurve, const MovementCurve& c) {
  CollectedCurve& out = theCollector->run.curves.emplace_back();
  out.kind = kind;
  out.property = property;
  out.inputCurve = inputCurve;
  for (int k = 1; k <= c.nPoints; ++k) out.points.push_back({c.movement[k], c.force[k]});
}

/// The cap and the piles as the input gives them (the cap width from the diagonal that the
/// preparation of a three-dimensional run puts in its place).
CollectedGeometry geometryOf(const AnalysisModel& m) {
  CollectedGeometry g;
  const bool plane = m.control.analysisType == 2;
  g.capLength = m.cap.capLength;
  g.capThickness = m.cap.capThickness;
  const double diagonal = m.cap.capWidth;
  // In space the stored width holds the diagonal, so the width is sqrt(diagonal² − length²):
  // hypot(240, 144) with length 240 gives back 144. A negative difference is clamped to 0.
  g.capWidth = plane ? diagonal
                     : std::sqrt(std::max(0.0, diagonal * diagonal - g.capLength * g.capLength));
  // acos(-1) is pi, so this factor turns degrees into radians.
  const double radians = std::acos(-1.0) / 180.0;
  for (int i = 1; i <= m.nPileGroups; ++i) {
    CollectedPileGeometry& p = g.piles.emplace_back();
    int property = 0;
    if (plane) {
      const PileRow& r = m.pileRows[i];
      const double slope = r.slope * radians;
      p.head = {r.vertical, r.horizontal, 0.0};
      // A row's axis lies in the X-Y plane, with the slope measured from the downward X axis: a
      // slope of atan(1/6) gives (6, 1)/sqrt(37).
      p.axis = {std::cos(slope), std::sin(slope), 0.0};
      p.count = r.pileCount;
      p.ground = r.ground;
      property = r.property;
    } else {
      const PileGroup& r = m.pileGroups[i];
      const double alpha = r.alpha * radians;
      const double beta = r.beta * radians;
      p.head = {r.x, r.y, r.z};
      p.ground = r.ground;
      // Beta 90 gives the vertical (1, 0, 0); alpha 180 with beta atan(6) gives (6, -1,
      // 0)/sqrt(37). A pile in space keeps a count of 1.
      p.axis = {std::sin(beta), std::cos(alpha) * std::cos(beta),
                std::sin(alpha) * std::cos(beta)};
      property = r.property;
    }
    // A property outside 1..nPileProperties leaves the length at 0.
    if (property >= 1 && property <= m.nPileProperties) {
      p.length = m.pileProperties[property].length;
    }
  }
  return g;
}

}  // namespace

void setResultCollector(ResultCollector* c) {
  theCollector = c;
  // The tap gets the collector as its context; installing null also removes the tap.
  setWarningTap({c != nullptr ? noteFromTap : nullptr, c});
}

ResultCollector* resultCollector() { return theCollector; }

void collectVersion(std::string_view version) {
  if (theCollector != nullptr) theCollector->run.version = trimmed(version);
}

void collectRunFacts(const AnalysisModel& m) {
  if (theCollector == nullptr) return;
  CollectedRun& run = theCollector->run;
  run.title = trimmed(m.title.view());
  run.analysisType = m.control.analysisType;
  run.unitsCode = m.control.unitsCode;
  const UnitLabels& l = unitLabels();
  run.forceUnit = trimmed(l.forceLabel3);
  run.lengthUnit = trimmed(l.lengthLabel2);
  const AlongPileHeadings& h = alongPileHeadings();
  for (int k = 0; k < kAlongPileColumns; ++k) run.columnUnits[k] = trimmed(h.line3[k]);
  run.geometry = geometryOf(m);
}

void collectAnalysis(ResultKind kind, int number, std::string_view name,
                     std::string_view loadType) {
  if (theCollector == nullptr) return;
  CollectedAnalysis& a = theCollector->run.analyses.emplace_back();
  a.kind = kind;
  a.number = number;
  a.name = trimmed(name);
  a.loadType = trimmed(loadType);
  // Opening an analysis discards failures that the previous one never kept.
  theCollector->pendingFailures.clear();
}

void collectOutcome(int code, double factor) {
  CollectedAnalysis* a = current();
  if (a == nullptr) return;
  a->outcome = outcomeOfCode(code);
  a->outcomeText = outcomeTextOf(code, factor);
  // percentOfLoad is set only for a partial solution; otherwise it keeps its default of 0.
  if (a->outcome == ResultOutcome::Partial) a->percentOfLoad = 100.0 * factor;
}

void collectOrigin(const Vector6& F, const Vector6& D) {
  CollectedAnalysis* a = current();
  if (a == nullptr) return;
  a->hasCap = true;
  a->load = filed(F);
  a->displacement = filed(D);
}

void collectPileSlots(int nPiles) {
  CollectedAnalysis* a = current();
  if (a == nullptr) return;
  // assign replaces any earlier slots with fresh ones whose group is 0; a negative count gives no
  // slots.
  a->piles.assign(static_cast<std::size_t>(nPiles > 0 ? nPiles : 0), CollectedPile{});
}

std::array<bool, kAlongPileColumns> quantitiesOf(const PileReportOptions& o,
                                                 const PileTableRow& pile) {
  // With every quantity selected, printedColumns tells which quantities have values for this pile,
  // whatever the user chose to print.
  PileReportOptions every = o;
  for (int k = 1; k <= kAlongPileColumns; ++k) every.selection[k] = 1;
  const Table<bool, kAlongPileColumns> on = printedColumns(every, pile);
  std::array<bool, kAlongPileColumns> columns{};
  for (int k = 1; k <= kAlongPileColumns; ++k) columns[k - 1] = on[k];
  return columns;
}

void collectPileHead(int group, const PileHeadValues& global, const PileHeadValues& local) {
  CollectedPile* p = slotOf(group);
  if (p == nullptr) return;
  p->group = group;
  p->global = filed(global);
  p->local = filed(local);
}

void collectAlongPile(int group, const std::array<bool, kAlongPileColumns>& columns,
                      int nNodes, double spacing, const AlongPileRow* rows) {
  CollectedPile* p = slotOf(group);
  if (p == nullptr) return;
  p->group = group;
  p->columns = filed(columns);
  p->spacing = spacing;
  // Copies nNodes rows starting at rows, so rows must point to at least that many.
  p->nodes.assign(rows, rows + (nNodes > 0 ? nNodes : 0));
}

void collectPile(const PileResults& r, const PileReportOptions& o) {
  CollectedPile* p = slotOf(r.group);
  if (p == nullptr) return;
  // The head stress from the lateral results is filed in both the global and the local head
  // values.
  const double stress = r.lateral.totalStress[kHeadSlot];
  collectPileHead(r.group, {r.dGlobal, r.fGlobal, stress}, {r.dLocal, r.fLocal, stress});
  const int nNodes = r.nodes.nNodes();
  p->columns = filed(quantitiesOf(o, r.pile));
  p->spacing = r.nodes.spacing;
  // Every element is then overwritten, one alongPileValue per node and column.
  p->nodes.resize(static_cast<std::size_t>(nNodes > 0 ? nNodes : 0));
  for (int k = 1; k <= nNodes; ++k) {
    AlongPileRow& row = p->nodes[k - 1];
    for (int c = 1; c <= kAlongPileColumns; ++c) row[c - 1] = alongPileValue(r, k, c);
  }
}

void restartPileFailures() {
  if (theCollector != nullptr) theCollector->pendingFailures.clear();
}

void keepPileFailures() {
  CollectedAnalysis* a = current();
  if (a == nullptr) return;
  std::vector<ResultWarning>& pending = theCollector->pendingFailures;
  // Kept failures follow the warnings the analysis already holds. Without a current analysis the
  // function returns early and the pending failures stay.
  a->warnings.insert(a->warnings.end(), pending.begin(), pending.end());
  pending.clear();
}

void collectEnvelope(const EnvelopeSet& set, bool combination, bool maximum,
                     const AnalysisModel& m, const PileTable& piles) {
  if (theCollector == nullptr) return;
  collectAnalysis(combination ? ResultKind::CombinationEnvelope : ResultKind::CaseEnvelope,
                  maximum ? 2 : 1, maximum ? "MAXIMUM" : "MINIMUM", "");
  // An envelope counts as completed, with its own line text in place of "ANALYSIS COMPLETED";
  // current() is not null here because collectAnalysis has just run with a collector installed.
  collectOutcome(1, 1.0);
  current()->outcomeText = "CALCULATED AND PRINTED";
  collectOrigin(set.load, set.displacement);
  // The slots must exist before the head and along-pile hooks below, or those hooks drop their
  // values.
  collectPileSlots(piles.NPILES);
  PileReportOptions o{};
  o.combination = combination;
  o.axialLoadVariation = axialLoadVariationOn(m);
  for (int g = 1; g <= piles.NPILES; ++g) {
    const PileTopValues& t = set.tops[g];
    collectPileHead(g, {t.dGlobal, t.fGlobal, t.stress}, {t.dLocal, t.fLocal, t.stress});
    collectAlongPile(g, quantitiesOf(o, piles[g]), set.nNodes[g], set.spacing[g],
                     &alongRow(set, g, 1));
  }
}

void collectStoreCurves(CurveKind kind, const AnalysisModel& m, const CurveStore& store) {
  // P-y curves arrive one by one through collectPyCurve, so that kind adds nothing here.
  if (theCollector == nullptr || kind == CurveKind::PY) return;
  const bool axial = kind == CurveKind::LoadSettlement;
  const int nInput = axial ? store.nInputAxial : store.nInputTorque;
  for (int c = 1; c <= nInput; ++c) {
    collectMovementCurve(kind, 0, c, axial ? store.inputAxial[c] : store.inputTorque[c]);
  }
  const Table<GeneratedCurve, kMaxPileProperties>& generated =
      axial ? store.generatedAxial : store.generatedTorque;
  // Only properties within both the model's count and the table size are read, and a generated
  // curve with no points is skipped.
  for (int p = 1; p <= m.nPileProperties && p <= kMaxPileProperties; ++p) {
    if (generated[p].head.nPoints >= 1) collectMovementCurve(kind, p, 0, generated[p].head);
  }
}

void collectPyCurve(int group, double depth, const CurvePointBuffer& points) {
  if (theCollector == nullptr) return;
  CollectedCurve& out = theCollector->run.curves.emplace_back();
  out.kind = CurveKind::PY;
  out.group = group;
  out.depth = depth;
  // The points are filed as (y, p), appended after any curves collected earlier.
  for (int k = 1; k <= points.nPoints; ++k) out.points.push_back({points.y[k], points.p[k]});
}

}  // namespace tavro
