/*
 * Maps the along-pile columns to their quantity keys, finds each column's largest and smallest
 * value over the piles of one analysis, finds or appends an analysis in a run, and turns an
 * analysis into label and outcome text. alongPileExtremes reads each pile's node rows, where index
 * c - 1 holds column c. analysisOf is the only function here that changes a run.
 */
#include "results/run_results.h"

#include <charconv>

#include <cmath>
#include <cstdio>

namespace tavro::results {

const std::array<Quantity, 25>& quantities() {
  // A function-local static, built on first use; entry i holds column i + 1, which
  // quantityOfColumn relies on.
  static const std::array<Quantity, 25> kQuantities = {{
      {1, "localDisplacementX"},    {2, "localDeflectionY"},     {3, "localDeflectionZ"},
      {4, "localDeflectionYZ"},     {5, "globalDisplacementX"},  {6, "globalDisplacementY"},
      {7, "globalDisplacementZ"},   {8, "globalDisplacementYZ"}, {9, "momentZ"},
      {10, "momentY"},              {11, "momentYZ"},            {12, "shearY"},
      {13, "shearZ"},               {14, "shearYZ"},             {15, "soilReactionY"},
      {16, "soilReactionZ"},        {17, "soilReactionYZ"},      {18, "axialForce"},
      {19, "totalStress"},          {20, "flexuralRigidityZ"},   {21, "flexuralRigidityY"},
      {22, "distributedLoadY"},     {23, "distributedLoadZ"},    {24, "momentDemandToCapacity"},
      {25, "shearDemandToCapacity"},
  }};
  return kQuantities;
}

const Quantity* quantityOfColumn(int column) {
  // Column 0, negative numbers and anything past 25 give null, so callers can pass unchecked
  // selection numbers.
  if (column < 1 || column > 25) return nullptr;
  return &quantities()[column - 1];
}

void alongPileExtremes(const CollectedAnalysis& a, std::vector<Extreme>& maxima,
                       std::vector<Extreme>& minima) {
  maxima.clear();
  minima.clear();
  // One shared `seen` flag per column sets both extremes from its first number, so hi and lo
  // always start from the same node.
  for (int c = 1; c <= kAlongPileColumns; ++c) {
    bool seen = false;
    Extreme hi{c}, lo{c};
    for (const CollectedPile& p : a.piles) {
      // Piles of group 0, and piles that did not collect this column, add nothing to it.
      if (p.group == 0 || !p.columns[c - 1]) continue;
      for (std::size_t k = 0; k < p.nodes.size(); ++k) {
        const double v = p.nodes[k][c - 1];
        if (std::isnan(v)) continue;
        // Depth is counted from the head in steps of the pile's spacing. For example, node 3 with
        // spacing 0.5 is at depth 1.5.
        const double depth = static_cast<double>(k) * p.spacing;
        // Only a strictly larger (smaller) value replaces an extreme: the first one is named.
        if (!seen || v > hi.value) hi = {c, v, p.group, depth};
        if (!seen || v < lo.value) lo = {c, v, p.group, depth};
        seen = true;
      }
    }
    // A column with no number on any pile gets no entry. maxima and minima stay the same length
    // and parallel, but may be shorter than the column count.
    if (!seen) continue;
    maxima.push_back(hi);
    minima.push_back(lo);
  }
}

CollectedAnalysis& analysisOf(CollectedRun& run, ResultKind kind, int number) {
  // A linear search for the first match on both kind and number. A second call with the same pair
  // returns the same entry rather than a duplicate.
  for (CollectedAnalysis& a : run.analyses) {
    if (a.kind == kind && a.number == number) return a;
  }
  CollectedAnalysis& a = run.analyses.emplace_back();
  a.kind = kind;
  a.number = number;
  return a;
}

std::string outcomeWords(const CollectedAnalysis& a) {
  switch (a.outcome) {
    case ResultOutcome::NotFinished: return "not finished";
    case ResultOutcome::Completed: return "completed";
    case ResultOutcome::Partial: {
      char text[64];
      // Two decimals, e.g. a percentOfLoad of 37.5 reads "partial, at 37.50 % of the load". The
      // text fits in 64 bytes for any ordinary percentage.
      std::snprintf(text, sizeof text, "partial, at %.2f %% of the load", a.percentOfLoad);
      return text;
    }
    case ResultOutcome::NoCapConvergence: return "no convergence on the cap";
    case ResultOutcome::NoPileConvergence: return "no convergence on piles";
    case ResultOutcome::Singular: return "singular stiffness matrix";
    case ResultOutcome::Skipped: return "skipped";
    case ResultOutcome::ForceZero: return "skipped, no load in its direction";
  }
  // Reached only for a value outside the listed enumerators.
  return "not finished";
}

std::string analysisLabel(const CollectedAnalysis& a) {
  // For envelopes, number 1 means the minimum and any other number the maximum.
  const char* extreme = a.number == 1 ? "minimum" : "maximum";
  switch (a.kind) {
    case ResultKind::LoadCase: return "load case " + std::to_string(a.number);
    case ResultKind::Combination: return "combination " + std::to_string(a.number);
    case ResultKind::CaseEnvelope: return std::string("load case envelope (") + extreme + ")";
    case ResultKind::CombinationEnvelope:
      return std::string("combination envelope (") + extreme + ")";
  }
  return "analysis";
}

bool incomplete(const CollectedAnalysis& a) {
  // Envelopes never count. Of the outcomes, only Partial, NoCapConvergence, NoPileConvergence and
  // Singular count, so NotFinished, Skipped and ForceZero do not.
  if (a.kind != ResultKind::LoadCase && a.kind != ResultKind::Combination) return false;
  return a.outcome == ResultOutcome::Partial || a.outcome == ResultOutcome::NoCapConvergence ||
         a.outcome == ResultOutcome::NoPileConvergence || a.outcome == ResultOutcome::Singular;
}

bool someAnalysisIncomplete(const CollectedRun& run) {
  for (const CollectedAnalysis& a : run.analyses) {
    if (incomplete(a)) return true;
  }
  return false;
}

std::string shortestNumber(double v) {
  char text[32];
  // std::to_chars without a format gives the shortest text that reads back to the same double,
  // e.g. 0.1 becomes "0.1". Any double's shortest form fits in 32 chars.
  const auto result = std::to_chars(text, text + sizeof text, v);
  return std::string(text, result.ptr);
}

}  // namespace tavro::results
