// The envelope store: the minimum and the maximum, over the analyses of a kind since its
// reset, of every reported result. Its along-pile part is large (two sets of 25 values at every
// node slot of every pile of the capacity), so it is allocated once, on first use, and kept for
// the process.
#pragma once

#include <memory>

#include "model/vector6.h"
#include "report/envelope_tables.h"
#include "report/result_tables.h"

namespace tavro {

struct EnvelopeStore {
  EnvelopeSet minimum;
  EnvelopeSet maximum;
  int kind;      // of the analyses since the reset: 0 none yet, 1 load cases, 2 combinations
  int analyses;  // reported analyses since the reset
  int nPiles;    // piles the reset cleared
  std::unique_ptr<AlongPileRow[]> alongRows;  // both sets' along-pile rows
};

/// A store with room for the capacity; its values are set by the reset.
std::unique_ptr<EnvelopeStore> newEnvelopeStore();

/// The store of the process, allocated on the first call.
EnvelopeStore& envelopeStore();

/// Clears both sets for a run of `nPiles` piles before the analyses of `kind` (1 load cases,
/// 2 combinations, 0 at the start of a run): every value 0.0, no analysis counted.
void resetEnvelopes(EnvelopeStore& s, int nPiles, int kind);

/// The load and displacement at the origin of a reported analysis; it counts the analysis.
/// The first analysis after the reset copies its values into both sets, later ones keep the
/// componentwise extremes.
void updateEnvelopeOrigin(EnvelopeStore& s, const Vector6& F, const Vector6& D);

/// One pile of the reported analysis last counted, under the same rule.
void updateEnvelopePile(EnvelopeStore& s, const PileResults& r);

}  // namespace tavro
