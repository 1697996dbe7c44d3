// The equivalent stiffness matrix of the pile foundation at the cap origin from the piles'
// secant stiffnesses of one level, and its printout: the cap stiffness matrix file, the report,
// the summary file and the result index file.
#pragma once

#include "group/equivalent_stiffness.h"
#include "group/stiffness_records.h"
#include "model/analysis_model.h"
#include "model/pile_table.h"
#include "model/vector6.h"

namespace tavro {

/// The linear beam of a pile from its secant stiffnesses, the node springs from the larger p/y
/// of the two directions.
PileBeam pileBeamOf(const PileStiffness& p);

/// K0 = Σ Hᵀ·Tᵀ·S·T·H over the piles, S each pile's condensed head stiffness; the piles'
/// linear models go to the flexibility estimation trace (channel 29). A released head rotation
/// left without stiffness writes a warning to the runtime status file.
Matrix6 equivalentStiffnessAtOrigin(const PileTable& piles, const PileStiffnessState& state,
                                    bool withAxialForce);

/// The linear model of pile (or row) `g` to the flexibility estimation trace: its heading, its
/// axial stiffness (and, in space, its torsional stiffness) and the spring of every node.
void traceLinearPile(int g, const PileBeam& beam, bool plane);

/// The warning of a pile (or row) whose released head rotation had no stiffness left.
void warnReleasedWithoutStiffness(int g);

/// What the printout of a level shows besides the matrix.
struct OriginStiffnessLevel {
  int level;              // N
  double factor;          // the level's factor
  Vector6 load;           // the applied load at the origin
  Vector6 displacement;   // the cap displacement at the origin
  const TargetTest* target;  // the target-deflection basis: the chosen freedom; else nullptr
  double computed;        // the target basis: the computed displacement of that freedom
};

/// Writes K0 of a level, of `ndof` freedoms (freedom i at place i, 6 in space, 3 in the
/// plane, vectors likewise): the cap stiffness matrix file (24), the level line, the load and
/// displacement and the matrix on the report (16) and the summary file (18), and the result
/// index file (14).
void writeOriginStiffness(const Matrix6& K0, const OriginStiffnessLevel& level, int ndof = 6);

}  // namespace tavro
