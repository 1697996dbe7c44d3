/*
 * Keeps the componentwise minimum and maximum of every reported result over the analyses since the
 * last reset. Calls go in this order: resetEnvelopes, then for each analysis updateEnvelopeOrigin,
 * which counts it, followed by updateEnvelopePile for each pile. The process holds one store, and
 * its two sets share a single along-pile buffer, with the minimum rows first and the maximum rows
 * after.
 */
#include "driver/envelope_store.h"

#include <algorithm>

namespace tavro {
namespace {

// One set's along-pile rows: a row for each node slot of each pile of the capacity. The maximum
// set starts this far into the buffer.
constexpr long kRowsPerSet = static_cast<long>(kMaxPileGroups) * kNodeSlots;

// On the first value both bounds are overwritten, so the reset's zeros never count. A first value
// of -1 gives a minimum and a maximum of -1, not a maximum of 0.
void keepExtremes(double& min, double& max, double v, bool first) {
  if (first) {
    min = v;
    max = v;
    return;
  }
  if (v < min) min = v;
  if (v > max) max = v;
}

void keepExtremes(Vector6& min, Vector6& max, const Vector6& v, bool first) {
  for (int i = 0; i < 6; ++i) keepExtremes(min[i], max[i], v[i], first);
}

void clearSet(EnvelopeSet& set, int nPiles) {
  set.load.fill(0.0);
  set.displacement.fill(0.0);
  for (int g = 1; g <= nPiles; ++g) {
    set.tops[g] = PileTopValues{};
    set.nNodes[g] = 0;
    set.spacing[g] = 0.0;
  }
  // Only the rows of the run's piles are read, and only they are touched: a small run keeps the
  // pages of the rest of the capacity unused.
  AlongPileRow zero{};
  std::fill(set.along, set.along + static_cast<long>(nPiles) * kNodeSlots, zero);
}

}  // namespace

std::unique_ptr<EnvelopeStore> newEnvelopeStore() {
  auto s = std::make_unique<EnvelopeStore>();
  // Left uninitialised: the reset writes the rows a run reads.
  s->alongRows.reset(new AlongPileRow[2 * kRowsPerSet]);
  s->minimum.along = s->alongRows.get();
  s->maximum.along = s->alongRows.get() + kRowsPerSet;
  return s;
}

EnvelopeStore& envelopeStore() {
  static const std::unique_ptr<EnvelopeStore> store = newEnvelopeStore();
  return *store;
}

void resetEnvelopes(EnvelopeStore& s, int nPiles, int kind) {
  // Keeps clearSet's loops and fill inside the capacity. A negative count clears nothing.
  nPiles = std::clamp(nPiles, 0, kMaxPileGroups);
  clearSet(s.minimum, nPiles);
  clearSet(s.maximum, nPiles);
  s.kind = kind;
  s.analyses = 0;
  s.nPiles = nPiles;
}

void updateEnvelopeOrigin(EnvelopeStore& s, const Vector6& F, const Vector6& D) {
  ++s.analyses;
  const bool first = s.analyses == 1;
  keepExtremes(s.minimum.load, s.maximum.load, F, first);
  keepExtremes(s.minimum.displacement, s.maximum.displacement, D, first);
}

void updateEnvelopePile(EnvelopeStore& s, const PileResults& r) {
  const int g = r.group;
  if (g < 1 || g > s.nPiles) return;
  // The origin update has already counted this analysis, so the first analysis sees 1 here.
  const bool first = s.analyses <= 1;
  PileTopValues& min = s.minimum.tops[g];
  PileTopValues& max = s.maximum.tops[g];
  keepExtremes(min.dGlobal, max.dGlobal, r.dGlobal, first);
  keepExtremes(min.fGlobal, max.fGlobal, r.fGlobal, first);
  keepExtremes(min.dLocal, max.dLocal, r.dLocal, first);
  keepExtremes(min.fLocal, max.fLocal, r.fLocal, first);
  keepExtremes(min.stress, max.stress, r.lateral.totalStress[kHeadSlot], first);

  // The last pile recorded sets nNodes and spacing for both sets.
  const int nNodes = std::min(r.nodes.nNodes(), kNodeSlots - nodeSlot(0));
  for (EnvelopeSet* set : {&s.minimum, &s.maximum}) {
    set->nNodes[g] = nNodes;
    set->spacing[g] = r.nodes.spacing;
  }
  for (int k = 1; k <= nNodes; ++k) {
    AlongPileRow& lo = alongRow(s.minimum, g, k);
    AlongPileRow& hi = alongRow(s.maximum, g, k);
    for (int c = 1; c <= kAlongPileColumns; ++c) {
      keepExtremes(lo[c - 1], hi[c - 1], alongPileValue(r, k, c), first);
    }
  }
}

}  // namespace tavro
