// The words STEM.json uses for the run's enumerations, one table each, so that the writer and
// the reader of the file cannot drift apart.
#pragma once

#include <string_view>

#include "report/result_collector.h"

namespace tavro::results {

template <class E>
struct Word {
  E value;
  const char* word;
};

inline constexpr Word<ResultKind> kResultKindWords[] = {
    {ResultKind::LoadCase, "loadCase"},
    {ResultKind::Combination, "combination"},
    {ResultKind::CaseEnvelope, "loadCaseEnvelope"},
    {ResultKind::CombinationEnvelope, "combinationEnvelope"},
};

inline constexpr Word<ResultOutcome> kOutcomeWords[] = {
    {ResultOutcome::Completed, "completed"},
    {ResultOutcome::Partial, "partial"},
    {ResultOutcome::NoCapConvergence, "noConvergenceOnCap"},
    {ResultOutcome::NoPileConvergence, "noConvergenceOnPiles"},
    {ResultOutcome::Singular, "singularStiffnessMatrix"},
    {ResultOutcome::Skipped, "skipped"},
    {ResultOutcome::ForceZero, "noLoadInItsDirection"},
    {ResultOutcome::NotFinished, "notFinished"},
};

inline constexpr Word<WarningKind> kWarningWords[] = {
    {WarningKind::Bearing, "bearing"},         {WarningKind::PullOut, "pullOut"},
    {WarningKind::Torsion, "torsion"},         {WarningKind::NonClosure, "nonClosure"},
    {WarningKind::PlasticHinge, "plasticHinge"}, {WarningKind::Other, "other"},
};

inline constexpr Word<CurveKind> kCurveKindWords[] = {
    {CurveKind::LoadSettlement, "loadSettlement"},
    {CurveKind::TorqueRotation, "torqueRotation"},
    {CurveKind::PY, "py"},
};

/// The keys of the six components of a displacement and of a force.
inline constexpr const char* kDisplacementKeys[6] = {"x", "y", "z",
                                                     "rotationX", "rotationY", "rotationZ"};
inline constexpr const char* kForceKeys[6] = {"x", "y", "z", "momentX", "momentY", "momentZ"};

/// By the run's code; any other code is "unknown" (0).
inline constexpr Word<int> kAnalysisTypeWords[] = {
    {3, "threeDimensional"}, {2, "twoDimensional"}, {0, "unknown"}};
inline constexpr Word<int> kUnitSystemWords[] = {
    {1, "english"}, {2, "si"}, {3, "user"}, {0, "unknown"}};

/// The word of `value`; the last word of the table for a value it does not hold.
template <class E, std::size_t N>
constexpr const char* wordOf(const Word<E> (&words)[N], E value) {
  for (const Word<E>& w : words) {
    if (w.value == value) return w.word;
  }
  return words[N - 1].word;
}

/// The value of `word`; false for a word the table does not hold.
template <class E, std::size_t N>
constexpr bool valueOf(const Word<E> (&words)[N], std::string_view word, E& value) {
  for (const Word<E>& w : words) {
    if (word == w.word) {
      value = w.value;
      return true;
    }
  }
  return false;
}

}  // namespace tavro::results
