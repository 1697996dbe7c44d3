#include "group/pile_evaluation.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "group/worker_pool.h"
#include "io/channels.h"
#include "io/numeric.h"
#include "report/result_tables.h"
#include "soil/curve_store.h"
#include "soil/soil_profile.h"

namespace tavro {
namespace {

constinit PileEvaluationWork theWork{};

Vector6 transform(const Matrix6& a, const Vector6& v) {
  Vector6 r{};
  multiply6(r.data(), a.data(), v.data(), 1);
  return r;
}

/// Pile `group`, just evaluated into `s.work` and `head`, as its tables read it.
PileResults pileResultsOf(const PileEvaluationServices& s, int group, const PileHeadState& head) {
  return {group,
          s.piles[group],
          head.dGlobal,
          head.dLocal,
          head.fLocal,
          head.fGlobal,
          s.work.nodes,
          s.work.lateral.results,
          s.work.lateral.iterations,
          s.responseState.solution.movement,
          s.work.transformation.localToGlobal};
}

LateralPileServices lateralServices(PileEvaluationServices& s, int& failureFlag) {
  PileEvaluationWork& w = s.work;
  return {s.model,       s.piles,          s.response.sections, s.response.soil,
          w.pyContext,   w.equivalentDepths, w.nodes,           w.lateral,
          failureFlag,   s.printMode,      s.soilModuli};
}

}  // namespace

PileEvaluationWork& pileEvaluationWork() { return theWork; }

void resetPileEvaluationWork(PileEvaluationWork& w) {
  resetPyEvaluation(w.pyContext, w.equivalentDepths);
  // The cap's soil reaction is read before the first cap pass of a run refreshes it.
  w.pyContext.capReaction = 0.0;
  w.pyContext.useCapWidth = false;
  w.pileFailureFlag = 0;
  w.scratchFailureFlag = 0;
}

PileEvaluationServices processPileServices() {
  return {model(),
          pileTable(),
          pileLoads(),
          pileResponseInputs(),
          pileResponseState(),
          pileEvaluationWork(),
          pyCurveModuli,
          LateralPrintMode::None};
}

PileEvaluationServices pileServicesOf(AnalysisModel& m, const PileTable& piles,
                                      const PileLoads& loads) {
  return {m,
          piles,
          loads,
          {m, piles, curveStore(), soilProfile(), sectionProperties()},
          pileResponseState(),
          pileEvaluationWork(),
          pyCurveModuli,
          LateralPrintMode::None};
}

ErrorCode evaluatePile(PileEvaluationServices& s, int group, const Vector6& dGlobal,
                       PileHeadState& head, int& failureFlag) {
  const PileTransformation& t = s.work.transformation;
  const PileTableRow& pile = s.piles[group];
  head.dGlobal = dGlobal;
  head.dLocal = transform(t.globalToLocal, dGlobal);
  head.fLocal.fill(0.0);
  head.fGlobal.fill(0.0);

  ErrorCode transferError = kOk;
  const double axial = axialForceAt(s.response, s.responseState, group, head.dLocal[0],
                                    transferError) *
                       pile.axialLoadFactor;
  if (transferError != kOk) return transferError;
  double torque = torqueAt(s.response, s.responseState, group, head.dLocal[3]);
  if (pile.connectY == kPinnedHead || pile.connectZ == kPinnedHead) torque = 0.0;

  // A pile below the deepest layer leaves the layers without nodes, so its lateral analysis
  // could raise no p-y error of its own: the code of the length check stands.
  if (ErrorCode rc = checkPileLength(s.model, s.piles, s.response.soil, group, s.work.nodes);
      rc != kOk) {
    return rc;
  }

  const bool loaded = s.loads.loaded[group] == 1;
  const LateralPileInput in{group,
                            head.dLocal[1],
                            -head.dLocal[5],
                            head.dLocal[2],
                            head.dLocal[4],
                            axial,
                            torque,
                            loaded ? &s.loads.localY[group] : nullptr,
                            loaded ? &s.loads.localZ[group] : nullptr,
                            &s.responseState.axialForceDistribution};
  LateralPileServices lateral = lateralServices(s, failureFlag);
  LateralPileForces out{};
  if (ErrorCode rc = analyseLateralPile(lateral, in, out); rc != kOk) return rc;

  head.fLocal = {-axial, -out.lateralForceY, -out.lateralForceZ, -torque, out.headMomentZ,
                 -out.headMomentY};
  head.fGlobal = transform(t.localToGlobal, head.fLocal);
  return kOk;
}

namespace {

/// The evaluation threads of the process; 0 until set: the machine's cores.
int requestedThreads = 0;

/// Pile g's head force for the cap displacement D, carried to the origin; `head` holds the
/// evaluation and `s.work.transformation` the pile's transformation.
ErrorCode pileForceAtOrigin(PileEvaluationServices& s, int g, const Vector6& D, int& failureFlag,
                            PileHeadState& head, Vector6& atOrigin) {
  PileTransformation& t = s.work.transformation;
  formPileTransformation(s.piles, g, t);
  const Vector6 dHead = transform(t.originToHead, D);
  if (ErrorCode rc = evaluatePile(s, g, dHead, head, failureFlag); rc != kOk) return rc;
  atOrigin = transform(t.headToOrigin, head.fGlobal);
  return kOk;
}

/// Hᵀ·K_head·H of pile g at the cap displacement D.
ErrorCode pileStiffnessAtOrigin(PileEvaluationServices& s, int g, const Vector6& D,
                                Matrix6& origin) {
  PileTransformation& t = s.work.transformation;
  formPileTransformation(s.piles, g, t);
  const Vector6 dHead = transform(t.originToHead, D);
  Matrix6 head{};
  if (ErrorCode rc = pileHeadStiffness(s, g, dHead, head); rc != kOk) return rc;
  Matrix6 kh{};
  multiply6(kh.data(), head.data(), t.originToHead.data(), 6);
  multiply6(origin.data(), t.headToOrigin.data(), kh.data(), 6);
  return kOk;
}

// ---- Parallel batches ------------------------------------------------------------------------
//
// The piles of one batch are handed out to the evaluators in increasing order. Each evaluator
// has its own work and response state; during the batch the shared tables (model, pile table,
// loads, curves, soil profile, section properties) and the caller's work and state are only
// read. The records a pile writes are captured per pile. The gathering then goes through the
// piles in order on the calling thread, as the serial loop would: it writes each pile's records,
// merges its flags and warning counts, takes its equivalent-depth row, adds its force or
// stiffness, and stops at the first pile that returned a code. At the end the caller's work
// holds the state the last pile gathered left, as after a serial loop.

/// Residual: every pile's force. Reporting: the same, each pile also writing its tables.
enum class BatchKind { Residual, Reporting, Stiffness };

/// Piles of the reporting pass evaluated and printed before their tables are written out.
constexpr int kReportingBatchPiles = 32;

/// Everything one evaluator writes.
struct Evaluator {
  PileEvaluationWork work;
  PileResponseState response;
};

/// A p-y context value that no evaluation sets: a quiet NaN with a payload of its own.
constexpr std::uint64_t kUnsetBits = 0x7ff8'0000'7a5e'0001ull;
const double kUnset = std::bit_cast<double>(kUnsetBits);
bool isUnset(double v) { return std::bit_cast<std::uint64_t>(v) == kUnsetBits; }

/// What the evaluation of one pile in a batch leaves for the gathering.
struct PileOutcome {
  ErrorCode rc = kOk;
  int evaluator = 0;
  Vector6 force{};      // residual: the pile's force at the origin
  Matrix6 stiffness{};  // stiffness: the pile's stiffness at the origin
  int failureFlag = 0;  // the value the pile set in its failure flag, 0 none
  PileFailureCounts counts{};
  // The cap pass's soil reaction and the ground offset the evaluations set last, or kUnset.
  double capReaction = 0.0;
  double groundOffset = 0.0;
  ThreadCapture records;
};

struct EvaluationPool {
  std::unique_ptr<WorkerPool> threads;
  std::vector<std::unique_ptr<Evaluator>> evaluators;
  std::vector<PileOutcome> outcomes;  // by pile, 1-based
};

/// The pool of the process, (re)made for `evaluators` evaluators and `piles` piles; the
/// evaluators and outcomes are allocated once and kept.
EvaluationPool& evaluationPool(int evaluators, int piles) {
  static EvaluationPool pool;
  if (!pool.threads || pool.threads->evaluators() != evaluators) {
    pool.threads.reset();
    pool.threads = std::make_unique<WorkerPool>(evaluators);
  }
  while (static_cast<int>(pool.evaluators.size()) < evaluators) {
    pool.evaluators.push_back(std::make_unique<Evaluator>());
  }
  if (static_cast<int>(pool.outcomes.size()) < piles + 1) {
    pool.outcomes.resize(static_cast<std::size_t>(piles) + 1);
  }
  return pool;
}

struct PileBatch {
  PileEvaluationServices& main;
  EvaluationPool& pool;
  BatchKind kind;
  Vector6 D;
  const PileReportOptions* report;  // the tables of the reporting pass
  OriginForceFunction force;  // an evaluation other than a pile in space, or nullptr
  const void* forceContext;
  int first;  // the piles of this batch
  int last;
  std::atomic<int> next{first};
  std::atomic<int> firstFailure{std::numeric_limits<int>::max()};
};

void evaluateBatchPile(PileBatch& b, PileEvaluationServices& s, Evaluator& ev, int g,
                       PileOutcome& o) {
  const PileEvaluationServices& main = b.main;
  // The row of the equivalent-depth cache that this pile reads and may fill.
  ev.work.equivalentDepths.depth[g] = main.work.equivalentDepths.depth[g];
  ev.response.failures = {main.responseState.failures.reporting, 0, 0, 0};
  ev.work.pyContext.capReaction = kUnset;
  ev.work.pyContext.groundOffset = kUnset;
  o.records.clear();
  {
    const CaptureScope capture(&o.records);
    if (b.kind != BatchKind::Stiffness) {
      int flag = 0;
      PileHeadState head;
      if (b.force != nullptr) {
        // The evaluation writes its own tables in the reporting pass.
        const PileReportOptions* report = b.kind == BatchKind::Reporting ? b.report : nullptr;
        o.rc = b.force(s, g, b.forceContext, flag, o.force, report);
      } else {
        o.rc = pileForceAtOrigin(s, g, b.D, flag, head, o.force);
      }
      o.failureFlag = flag;
      // A pile after one that fails may print and record too: the gathering leaves out its
      // records, and the code ends the run before any envelope prints.
      if (b.force == nullptr && b.kind == BatchKind::Reporting && o.rc == kOk) {
        reportPile(pileResultsOf(s, g, head), *b.report);
      }
    } else {
      ev.work.scratchFailureFlag = 0;
      o.rc = pileStiffnessAtOrigin(s, g, b.D, o.stiffness);
      o.failureFlag = ev.work.scratchFailureFlag;
    }
  }
  o.counts = ev.response.failures;
  o.capReaction = ev.work.pyContext.capReaction;
  o.groundOffset = ev.work.pyContext.groundOffset;
}

/// One evaluator's share of a batch: the next pile not yet taken, until none is left or a
/// pile before it has failed.
void runBatch(void* context, int evaluator) {
  PileBatch& b = *static_cast<PileBatch*>(context);
  Evaluator& ev = *b.pool.evaluators[static_cast<std::size_t>(evaluator)];
  const PileEvaluationServices& main = b.main;
  PileEvaluationServices s{main.model,  main.piles,    main.loads,      main.response,
                           ev.response, ev.work,       main.soilModuli, main.printMode};
  ev.work.pyContext = main.work.pyContext;
  for (;;) {
    const int g = b.next.fetch_add(1);
    if (g > b.last || g > b.firstFailure.load()) break;
    PileOutcome& o = b.pool.outcomes[static_cast<std::size_t>(g)];
    o.evaluator = evaluator;
    evaluateBatchPile(b, s, ev, g, o);
    if (o.rc == kOk) continue;
    int first = b.firstFailure.load();
    while (g < first && !b.firstFailure.compare_exchange_weak(first, g)) {
    }
  }
}

/// The state that the last evaluation of pile `last` left in `from`, taken into `to`, but for
/// what the gathering merges: flags, counts, cache rows, the cap reaction and ground offset.
void adoptState(PileEvaluationServices& to, Evaluator& from) {
  PyEvaluationContext& ctx = to.work.pyContext;
  const double capReaction = ctx.capReaction;
  const double groundOffset = ctx.groundOffset;
  ctx = from.work.pyContext;
  ctx.capReaction = capReaction;
  ctx.groundOffset = groundOffset;
  to.work.nodes = from.work.nodes;
  to.work.lateral = from.work.lateral;
  to.work.transformation = from.work.transformation;
  to.responseState.axialForceDistribution = from.response.axialForceDistribution;
  to.responseState.transfer = from.response.transfer;
  to.responseState.solution = from.response.solution;
}

ErrorCode gatherBatch(PileEvaluationServices& s, PileBatch& b, Vector6* R, Matrix6* K) {
  PileEvaluationWork& w = s.work;
  PileFailureCounts& counts = s.responseState.failures;
  int& flag = b.kind == BatchKind::Stiffness ? w.scratchFailureFlag : w.pileFailureFlag;
  ErrorCode rc = kOk;
  int last = b.last;
  for (int g = b.first; g <= b.last; ++g) {
    PileOutcome& o = b.pool.outcomes[static_cast<std::size_t>(g)];
    const Evaluator& ev = *b.pool.evaluators[static_cast<std::size_t>(o.evaluator)];
    replayCapture(o.records);
    // A pile's tables are large: their storage goes once they are written.
    if (b.kind == BatchKind::Reporting) o.records.release();
    if (o.failureFlag != 0) flag = o.failureFlag;
    counts.pullOut += o.counts.pullOut;
    counts.bearing += o.counts.bearing;
    counts.torsion += o.counts.torsion;
    if (!isUnset(o.capReaction)) w.pyContext.capReaction = o.capReaction;
    if (!isUnset(o.groundOffset)) w.pyContext.groundOffset = o.groundOffset;
    w.equivalentDepths.depth[g] = ev.work.equivalentDepths.depth[g];
    if (o.rc != kOk) {
      rc = o.rc;
      last = g;
      break;
    }
    if (R != nullptr) {
      for (int i = 0; i < 6; ++i) (*R)[i] += o.force[i];
    }
    if (K != nullptr) {
      for (int i = 0; i < 36; ++i) (*K)[i] += o.stiffness[i];
    }
  }
  const PileOutcome& lastOutcome = b.pool.outcomes[static_cast<std::size_t>(last)];
  adoptState(s, *b.pool.evaluators[static_cast<std::size_t>(lastOutcome.evaluator)]);
  return rc;
}

/// Whether the piles of a batch go to the pool: more than one thread and one pile, and a run
/// in which every evaluation sets the ground offset it reads (the analyses' curve-output mode
/// value 0 or 1), so that no evaluation depends on the one before it.
bool parallelBatch(const PileEvaluationServices& s) {
  const int mode = s.model.control.printPyCurvesOn;
  return evaluationThreads() > 1 && s.piles.NPILES >= 2 && (mode == 0 || mode == 1);
}

ErrorCode evaluateInParallel(PileEvaluationServices& s, BatchKind kind, const Vector6& D,
                             Vector6* R, Matrix6* K, const PileReportOptions* report = nullptr,
                             OriginForceFunction force = nullptr,
                             const void* forceContext = nullptr) {
  if (R != nullptr) R->fill(0.0);
  if (K != nullptr) K->fill(0.0);
  const int n = s.piles.NPILES;
  // No more evaluators than piles: a pool is kept while the group's size does not change.
  EvaluationPool& pool = evaluationPool(std::min(evaluationThreads(), n), n);
  // The reporting pass holds every pile's tables until they are written: it goes in batches
  // of a few piles, so that a large group does not hold all of them at once.
  const int batchPiles = kind == BatchKind::Reporting ? kReportingBatchPiles : n;
  for (int first = 1; first <= n; first += batchPiles) {
    PileBatch b{s, pool, kind, D, report, force, forceContext, first,
                std::min(first + batchPiles - 1, n)};
    pool.threads->run(runBatch, &b);
    if (ErrorCode rc = gatherBatch(s, b, R, K); rc != kOk) return rc;
  }
  return kOk;
}

}  // namespace

int machineThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores >= 1 ? static_cast<int>(cores) : 1;
}

int evaluationThreads() { return requestedThreads >= 1 ? requestedThreads : machineThreads(); }

void setEvaluationThreads(int threads) { requestedThreads = std::max(threads, 1); }

ErrorCode evaluateAllPiles(PileEvaluationServices& s, const Vector6& D, Vector6& R,
                           const PileReportOptions* report) {
  if (parallelBatch(s)) {
    const BatchKind kind = report != nullptr ? BatchKind::Reporting : BatchKind::Residual;
    return evaluateInParallel(s, kind, D, &R, nullptr, report);
  }
  R.fill(0.0);
  for (int g = 1; g <= s.piles.NPILES; ++g) {
    PileHeadState head;
    Vector6 atOrigin{};
    if (ErrorCode rc = pileForceAtOrigin(s, g, D, s.work.pileFailureFlag, head, atOrigin);
        rc != kOk) {
      return rc;
    }
    if (report != nullptr) reportPile(pileResultsOf(s, g, head), *report);
    for (int i = 0; i < 6; ++i) R[i] += atOrigin[i];
  }
  return kOk;
}

ErrorCode sumOriginForces(PileEvaluationServices& s, OriginForceFunction force,
                          const void* context, Vector6& R, const PileReportOptions* report) {
  if (parallelBatch(s)) {
    const BatchKind kind = report != nullptr ? BatchKind::Reporting : BatchKind::Residual;
    return evaluateInParallel(s, kind, Vector6{}, &R, nullptr, report, force, context);
  }
  R.fill(0.0);
  for (int g = 1; g <= s.piles.NPILES; ++g) {
    Vector6 atOrigin{};
    if (ErrorCode rc = force(s, g, context, s.work.pileFailureFlag, atOrigin, report);
        rc != kOk) {
      return rc;
    }
    for (int i = 0; i < 6; ++i) R[i] += atOrigin[i];
  }
  return kOk;
}

bool pilesInsideCurves(PileEvaluationServices& s, const Vector6& D) {
  PileTransformation& t = s.work.transformation;
  for (int g = 1; g <= s.piles.NPILES; ++g) {
    formPileTransformation(s.piles, g, t);
    const Vector6 local = transform(t.globalToLocal, transform(t.originToHead, D));
    if (!axialInsideCurve(s.response, g, local[0])) return false;
    // A pinned head carries no torque, so its twist straddles nothing.
    const PileTableRow& pile = s.piles[g];
    const bool torque = pile.connectY != kPinnedHead && pile.connectZ != kPinnedHead;
    if (torque && !twistInsideCurve(s.response, g, local[3])) return false;
  }
  return true;
}

DifferenceSteps differenceSteps(int unitsCode) {
  return {unitsCode == kSIUnits ? single(2.54e-9f) : single(1.0e-7f), single(1.0e-13f)};
}

ErrorCode pileHeadStiffness(PileEvaluationServices& s, int group, const Vector6& dGlobal,
                            Matrix6& K) {
  // Neither warnings nor the failure flag: the stiffness only steers the correction.
  PileFailureCounts& failures = s.responseState.failures;
  const bool reporting = failures.reporting;
  failures.reporting = false;
  const LateralPrintMode printMode = s.printMode;
  s.printMode = LateralPrintMode::Silent;
  int& flag = s.work.scratchFailureFlag;

  const DifferenceSteps steps = differenceSteps(s.model.control.unitsCode);
  PileHeadState head;
  ErrorCode rc = evaluatePile(s, group, dGlobal, head, flag);
  for (int j = 1; j <= 6 && rc == kOk; ++j) {
    const double delta = j <= 3 ? steps.translation : steps.rotation;
    Vector6 d = dGlobal;
    d[j - 1] = dGlobal[j - 1] + delta;
    PileHeadState plus;
    rc = evaluatePile(s, group, d, plus, flag);
    if (rc != kOk) break;
    d[j - 1] = dGlobal[j - 1] - delta;
    PileHeadState minus;
    rc = evaluatePile(s, group, d, minus, flag);
    if (rc != kOk) break;
    for (int i = 1; i <= 6; ++i) {
      element(K, i, j) = (plus.fGlobal[i - 1] - minus.fGlobal[i - 1]) / (2.0 * delta);
    }
  }
  failures.reporting = reporting;
  s.printMode = printMode;
  return rc;
}

ErrorCode assembleCapStiffness(PileEvaluationServices& s, const Vector6& D, Matrix6& K) {
  if (parallelBatch(s)) return evaluateInParallel(s, BatchKind::Stiffness, D, nullptr, &K);
  K.fill(0.0);
  for (int g = 1; g <= s.piles.NPILES; ++g) {
    Matrix6 origin{};
    if (ErrorCode rc = pileStiffnessAtOrigin(s, g, D, origin); rc != kOk) return rc;
    for (int i = 0; i < 36; ++i) K[i] += origin[i];
  }
  return kOk;
}

}  // namespace tavro
