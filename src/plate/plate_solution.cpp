/*
 * Runs one Newton iteration of the plate through the frontal solver, judges convergence on
 * translation and rotation norms, and writes the progress lines and the step's results.
 * resetPlateState must size the four state vectors, six values per node, before plateIteration
 * indexes them. Each iteration forms every element's residual at ASDIS + TSDIS, lets an optional
 * `extra` callback add terms, stores the correction in DSDIS and adds it to TSDIS.
 * writePlateResults prints ASDIS, the reactions and the stresses of each integration point with
 * their extremes. When a step-data channel is open, it also writes nodal resultants smoothed by
 * nodalResultants.
 */
#include "plate/plate_solution.h"

#include <cmath>

#include "io/channels.h"
#include "io/numeric.h"

namespace tavro {
namespace {

// The convergence tolerance of every increment, whatever the deck gives.
constexpr double kTolerance = single(1.0e-4f);
// Norms at or below this count as converged.
constexpr double kTiny = single(1.0e-10f);

// The translation (freedoms 1-3) and rotation (4-6) norms of a vector of 6 values per node.
void norms(const std::vector<double>& v, double& translation, double& rotation) {
  // Translations and rotations are pooled over all nodes. For example, one node holding (3, 4, 0,
  // 0, 0, 0) gives translation 5 and rotation 0.
  double t = 0.0, r = 0.0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    (i % kPlateFreedoms < 3 ? t : r) += v[i] * v[i];
  }
  translation = std::sqrt(t);
  rotation = std::sqrt(r);
}

// One record "(I5,7E13.5)" per node of a trace vector.
void traceVector(int channel, const char* name, const std::vector<double>& v) {
  writeFree(channel, name);
  for (std::size_t n = 0; n * kPlateFreedoms < v.size(); ++n) {
    const double* x = &v[n * kPlateFreedoms];
    // Nodes are numbered from 1 in the record, matching the model's node numbers.
    writeRecord(channel, "(I5,7E13.5)", static_cast<int>(n + 1), x[0], x[1], x[2], x[3], x[4],
                x[5]);
  }
}

// One integration point's resultants and where it lies.
struct PointRecord {
  // `label` is the element's own label, not its index, and `point` counts from 1 within the
  // element.
  int label;
  int point;
  std::array<double, kPlateStresses> value;
};

// For each resultant k, pick selects one record. The three rows then list that value, its element
// label and its point number, column by column in the eight columns of the layouts.
void writeExtremes(int listing, const char* heading,
                   const PointRecord& (*pick)(const std::vector<PointRecord>&, int),
                   const std::vector<PointRecord>& all) {
  writeRecord(listing, heading);
  writeRecord(listing,
              "(' ','    ',2X,'        ',2X,'        ',3X,'SIGMA_XX',4X,'SIGMA_YY',4X,"
              "'SIGMA_XY',3X,'X-MOMENT',4X,'Y-MOMENT',3X,'XY-MOMENT',2X,'XZ-S,FORCE',2X,"
              "'YZ-S,FORCE')");
  std::vector<LayoutValue> stress = {"STRESS"}, element = {"ELEM."}, point = {"IP"};
  for (int k = 0; k < kPlateStresses; ++k) {
    const PointRecord& at = pick(all, k);
    stress.emplace_back(at.value[static_cast<std::size_t>(k)]);
    element.emplace_back(at.label);
    point.emplace_back(at.point);
  }
  std::string text;
  formatRecords(text, "(10X,A6,9X,8E13.5)", stress);
  formatRecords(text, "(10X,A6,9X,I6,7I12)", element);
  formatRecords(text, "(10X,A6,9X,I6,7I12)", point);
  channelAppend(listing, text);
}

// The first point that holds the largest (smallest) value k.
const PointRecord& largestOf(const std::vector<PointRecord>& all, int k) {
  // all must be non-empty because front() is read; writePlateResults checks this. The strict
  // comparison keeps the first on ties, so the values 3, 5, 5 select the second record.
  const PointRecord* best = &all.front();
  for (const PointRecord& p : all) {
    if (p.value[static_cast<std::size_t>(k)] > best->value[static_cast<std::size_t>(k)]) best = &p;
  }
  return *best;
}
const PointRecord& smallestOf(const std::vector<PointRecord>& all, int k) {
  const PointRecord* best = &all.front();
  for (const PointRecord& p : all) {
    if (p.value[static_cast<std::size_t>(k)] < best->value[static_cast<std::size_t>(k)]) best = &p;
  }
  return *best;
}

}  // namespace

// Every vector is zeroed, so an iteration that follows starts from zero displacement and a zero
// increment.
void resetPlateState(const PlateModel& m, PlateState& s) {
  const std::size_t n = static_cast<std::size_t>(kPlateFreedoms * m.control.NPOIN);
  s.ASDIS.assign(n, 0.0);
  s.TSDIS.assign(n, 0.0);
  s.DSDIS.assign(n, 0.0);
  s.reactions.assign(n, 0.0);
}

void writePlateStepLine(const PlateChannels& ch, int step, double TCUR, double DTCUR) {
  for (int channel : {ch.console, ch.log, ch.trace}) {
    // A channel number of 0 means the channel is closed, and it is skipped.
    if (channel == 0) continue;
    writeRecord(channel, "(/,'STEP ',I5,'   TCUR   =',F10.4,'  DT = ',F10.4)", step, TCUR, DTCUR);
  }
}

void writePlateIterationLine(const PlateChannels& ch, int k, const PlateIterationNorms& n) {
  const char* layout =
      "('ITER =',I5,' ERR1 =',E11.4,' D = ',E11.4,' U =',E11.4,' RHS = ',E11.4,/,'      ',5X,"
      "' ERR2 =',E11.4,' R = ',E11.4,' RU=',E11.4,' RRHS= ',E11.4)";
  // The log and trace channels get all eight norms on two lines, while the console gets only ERR1
  // and ERR2.
  for (int channel : {ch.log, ch.trace}) {
    if (channel != 0) {
      writeRecord(channel, layout, k, n.ERR1, n.D, n.U, n.RHS, n.ERR2, n.R, n.RU, n.RRHS);
    }
  }
  if (ch.console != 0) {
    writeRecord(ch.console, "('ITER =',I5,' ERR1 =',E11.4,' ERR2 = ',E11.4)", k, n.ERR1, n.ERR2);
  }
}

void writePlateBelowMinimum(const PlateChannels& ch) {
  for (int channel : {ch.console, ch.log}) {
    if (channel != 0) {
      writeRecord(channel, "('error, REQUIRED INCREMENT LESS THAN MINIMUM SPECIFIED')");
    }
  }
}

bool plateIterationConverged(const PlateIterationNorms& n) {
  // Each group passes on its relative change or on any absolute norm at or below kTiny. For
  // example, ERR2 = 0.3 still passes when R = 0 because no rotation was corrected, and both groups
  // must pass.
  const bool translations = n.ERR1 <= kTolerance || n.RHS <= kTiny || n.D <= kTiny || n.U <= kTiny;
  const bool rotations = n.ERR2 <= kTolerance || n.RRHS <= kTiny || n.R <= kTiny || n.RU <= kTiny;
  return translations && rotations;
}

ErrorCode plateIteration(const PlateModel& m, const PlateChannels& ch, double lambda,
                         const ElementTerms& extra, PlateState& state, FrontalWork& work,
                         PlateIterationNorms& out) {
  // The residual is taken at the displacement reached so far in the increment, before this
  // iteration's correction.
  std::vector<double> total(state.ASDIS.size());
  for (std::size_t i = 0; i < total.size(); ++i) total[i] = state.ASDIS[i] + state.TSDIS[i];
  std::array<double, kMaxElementFreedoms> u{};
  // u is scratch space refilled for each element. The internal force at the current displacement
  // is subtracted before the loads scaled by lambda are added, so the right-hand side is the
  // out-of-balance force.
  const ElementSource source = [&](int e, ElementSystem& s) {
    if (const ErrorCode rc = elementStiffness(m, e, ch.listing, s); rc != kOk) return rc;
    gatherElement(m, e, total, u.data());
    subtractInternalForces(s, u.data());
    if (extra) {
      // The callback sees the element's displacements at the same iterate, and a nonzero code from
      // it aborts the solve.
      if (const ErrorCode rc = extra(e, u.data(), s); rc != kOk) return rc;
    }
    addElementLoads(m, e, lambda, s);
    return kOk;
  };
  FrontalResult result;
  if (const ErrorCode rc = frontalSolve(m, restrainedFreedoms(m), source, ch.listing, work, result);
      rc != kOk) {
    return rc;
  }
  state.DSDIS = result.solution;
  state.reactions = result.reactions;
  // TSDIS gathers the corrections of the increment, while ASDIS is not changed here.
  for (std::size_t i = 0; i < total.size(); ++i) state.TSDIS[i] += state.DSDIS[i];

  out = PlateIterationNorms{};
  norms(result.residual, out.RHS, out.RRHS);
  norms(state.DSDIS, out.D, out.R);
  norms(state.TSDIS, out.U, out.RU);
  // Relative correction uses the increment that already includes this correction. For example, D =
  // 0.002 and U = 0.5 give ERR1 = 0.004. A zero increment falls back to the absolute norm.
  out.ERR1 = out.U != 0.0 ? out.D / out.U : out.D;
  out.ERR2 = out.RU != 0.0 ? out.R / out.RU : out.R;

  if (ch.trace != 0) {
    traceVector(ch.trace, "DSDIS", state.DSDIS);
    traceVector(ch.trace, "TSDIS", state.TSDIS);
    // TSDIS has changed since total was formed, so the trace of the sum is computed again.
    for (std::size_t i = 0; i < total.size(); ++i) total[i] = state.ASDIS[i] + state.TSDIS[i];
    traceVector(ch.trace, "ASDIS + TSDIS", total);
  }
  return kOk;
}

// Spreads the integration-point resultants to the nodes of each element by inverse-square-distance
// weights. For example, value 10 at distance 1 and value 20 at distance 2 give (10 + 20/4)/(1 +
// 1/4) = 12. A node shared by several elements gathers points from all of them.
ErrorCode nodalResultants(const PlateModel& m, const std::vector<double>& displacement,
                          std::vector<double>& out) {
  const std::size_t nodes = static_cast<std::size_t>(m.control.NPOIN);
  out.assign(kPlateStresses * nodes, 0.0);
  std::vector<double> weights(nodes, 0.0);
  // A point on a node itself (the centre of a nine-node element under one point) gives the
  // node its value alone; several such points their mean.
  std::vector<double> onNode(kPlateStresses * nodes, 0.0);
  std::vector<int> pointsOnNode(nodes, 0);
  std::array<double, kMaxElementFreedoms> u{};
  std::vector<PointStress> points;
  for (int e = 1; e <= m.control.NELEM; ++e) {
    gatherElement(m, e, displacement, u.data());
    if (const ErrorCode rc = elementStresses(m, e, u.data(), 0, points); rc != kOk) return rc;
    const PlateElement& el = m.elements[static_cast<std::size_t>(e)];
    for (const PointStress& p : points) {
      for (int i = 0; i < m.control.NNODE; ++i) {
        // n is the 0-based slot of the 1-based node number, so the node itself is m.nodes[n + 1].
        const std::size_t n = static_cast<std::size_t>(el.nodes[static_cast<std::size_t>(i)] - 1);
        const PlateNode& node = m.nodes[n + 1];
        const double d2 = (p.x - node.x) * (p.x - node.x) + (p.y - node.y) * (p.y - node.y);
        if (d2 > 0.0) {
          weights[n] += 1.0 / d2;
          for (int k = 0; k < kPlateStresses; ++k) {
            out[kPlateStresses * n + static_cast<std::size_t>(k)] += p.value[k] / d2;
          }
        } else {
          ++pointsOnNode[n];
          for (int k = 0; k < kPlateStresses; ++k) {
            onNode[kPlateStresses * n + static_cast<std::size_t>(k)] += p.value[k];
          }
        }
      }
    }
  }
  for (std::size_t n = 0; n < nodes; ++n) {
    double* value = &out[kPlateStresses * n];
    // A point lying exactly on the node replaces the weighted mean, which would need the infinite
    // weight 1/0.
    if (pointsOnNode[n] > 0) {
      for (int k = 0; k < kPlateStresses; ++k) {
        value[k] = onNode[kPlateStresses * n + static_cast<std::size_t>(k)] / pointsOnNode[n];
      }
    } else if (weights[n] > 0.0) {
      for (int k = 0; k < kPlateStresses; ++k) value[k] /= weights[n];
    }
  }
  return kOk;
}

// Writes, in order, the step heading, ASDIS, the reactions, each element's points with their
// extremes, and then the step data. A failing elementStresses returns before the later sections
// are written.
ErrorCode writePlateResults(const PlateModel& m, const PlateChannels& ch, int step, double TCUR,
                            bool firstStep, const PlateState& state) {
  const int listing = ch.listing;
  const int npoin = m.control.NPOIN;
  auto nodeRecord = [&](int n, const std::vector<double>& v) {
    const double* x = &v[static_cast<std::size_t>(kPlateFreedoms * (n - 1))];
    writeRecord(listing, "(I10,6E14.6)", n, x[0], x[1], x[2], x[3], x[4], x[5]);
  };
  writeRecord(listing, "('   STEP =',I5,'   TIME =',F10.4)", step, TCUR);
  writeRecord(listing, "(/,' ',5X,'DISPLACEMENTS')");
  writeRecord(listing,
              "(/,' ',5X,'NODE',5X,'X-DISP',8X,'Y-DISP',7X,'Z-DISP',8X,'XZ-ROT.',7X,"
              "'YZ-ROT.',7X,'Z-ROT')");
  for (int n = 1; n <= npoin; ++n) nodeRecord(n, state.ASDIS);
  writeRecord(listing, "(/,' ',5X,'REACTIONS')");
  writeRecord(listing,
              "(/,' ',5X,'NODE',4X,'X-FORCE',7X,'Y-FORCE',7X,'Z-FORCE',6X,'XZ-MOMENT',6X,"
              "'YZ-MOMENT',5X,'Z-MOMENT')");
  for (int n = 1; n <= npoin; ++n) nodeRecord(n, state.reactions);

  writeRecord(listing, "(/,10X,'STRESSES',/)");
  writeRecord(listing,
              "(/,' ','G,P.',2X,'X-COORD.',2X,'Y-COORD.',3X,'SIGMA_XX',4X,'SIGMA_YY',4X,"
              "'SIGMA_XY',3X,'X-MOMENT',4X,'Y-MOMENT',3X,'XY-MOMENT',2X,'XZ-S,FORCE',2X,"
              "'YZ-S,FORCE')");
  std::vector<PointRecord> all;
  std::array<double, kMaxElementFreedoms> u{};
  std::vector<PointStress> points;
  for (int e = 1; e <= m.control.NELEM; ++e) {
    const int label = m.elements[static_cast<std::size_t>(e)].label;
    gatherElement(m, e, state.ASDIS, u.data());
    if (const ErrorCode rc = elementStresses(m, e, u.data(), listing, points); rc != kOk) return rc;
    writeRecord(listing, "(/,5X,'ELEMENT NO.=',I5)", label);
    int number = 0;
    for (const PointStress& p : points) {
      const auto& v = p.value;
      writeRecord(listing, "(I5,2F10.4,8E13.5)", ++number, p.x, p.y, v[0], v[1], v[2], v[3], v[4],
                  v[5], v[6], v[7]);
      // number restarts at 1 in every element, so a point is named by its element label together
      // with this number.
      all.push_back({label, number, v});
    }
  }
  if (!all.empty()) {
    writeExtremes(listing, "(/,10X,'MAXIMUM STRESSES',/)", largestOf, all);
    writeExtremes(listing, "(/,10X,'MINIMUM STRESSES',/)", smallestOf, all);
  }

  // Without a step-data channel the nodal smoothing is not computed at all.
  if (ch.stepData == 0) return kOk;
  std::vector<double> nodal;
  if (const ErrorCode rc = nodalResultants(m, state.ASDIS, nodal); rc != kOk) return rc;
  if (firstStep) {
    // The heading and the fourteen column names are written on the first step only, so the caller
    // must pass firstStep once.
    writeRecord(ch.stepData, "('STEP_DATA',/,'14')");
    writeRecord(ch.stepData,
                "('UX UY UZ ROTX ROTY ROTZ ','SXX SYY SXY MOM_X MOM_Y MOM_XY SH_XZ SH_YZ')");
  }
  writeRecord(ch.stepData, "('STEP',I8)", step);
  for (int n = 1; n <= npoin; ++n) {
    const double* x = &state.ASDIS[static_cast<std::size_t>(kPlateFreedoms * (n - 1))];
    const double* s = &nodal[static_cast<std::size_t>(kPlateStresses * (n - 1))];
    writeRecord(ch.stepData, "(I5,15E12.4)", n, x[0], x[1], x[2], x[3], x[4], x[5], s[0], s[1],
                s[2], s[3], s[4], s[5], s[6], s[7]);
  }
  return kOk;
}

}  // namespace tavro
