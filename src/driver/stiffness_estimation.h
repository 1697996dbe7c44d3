// The cap stiffness estimation of a load case: the flexibility scheme (each cap load component
// alone at a series of levels, the flexibility matrices inverted per level) and the stiffness
// scheme (the load, or a target cap displacement, at a series of levels, each giving the
// equivalent stiffness matrix at the origin from the piles' secant stiffnesses); both end with
// the ordinary analysis under the total load.
#pragma once

#include <array>
#include <vector>

#include "driver/driver.h"
#include "io/error_code.h"
#include "model/analysis_model.h"
#include "model/vector6.h"

namespace tavro {

/// The estimation values of a case, laid out.
struct EstimationSetup {
  bool stiffnessScheme;  // stiffnessMode 11 or more; else the flexibility scheme
  int nLevels;
  std::array<double, kMaxStiffnessValues> levels;
  // The stiffness scheme's control values (defaults when the case gives none: total load, the
  // whole vector, no axial load in the piles).
  bool targetBasis;
  int dof;         // the freedom of the target, or the component scaled alone
  Vector6 targets;  // the target of each freedom 1..6
  double tolerancePercent;
  int maxIterations;
  bool withAxialForce;
  bool componentOnly;  // the level multiplies only the component of `dof`
};

/// The estimation values of load case `c` for a cap of `ndof` freedoms: n levels, then in the
/// stiffness scheme the 12 control values when the case gives 13 values or more.
EstimationSetup estimationSetupOf(const LoadCase& c, int ndof);

/// One (computed displacement, load factor) pair of a target level.
struct DeflectionAtFactor {
  double deflection;
  double factor;
};

/// Inserts `pair` into `history`, kept in increasing order of the factor.
void insertByFactor(std::vector<DeflectionAtFactor>& history, DeflectionAtFactor pair);

/// The load factor of the next analysis of a target level: 0 with no pair yet, 1 with one,
/// otherwise interpolated between the bracketing pairs of the sorted history on deflection
/// times the sign of the target, so that a target of either sign is bracketed alike. False
/// when the two bracketing deflections are equal (no interpolation).
bool nextLoadFactor(const std::vector<DeflectionAtFactor>& history, double target, double& factor);

/// Inverts the n × n matrix `a` (row-major, n ≤ 6) in place by Gauss-Jordan elimination with
/// full pivoting. False, with `a` undefined, when a pivot is not above 1e-14 times the largest
/// magnitude of the matrix.
bool invertFullPivoting(double* a, int n);

/// The flexibility of one level of the flexibility scheme: column j from the analysis of
/// freedom j alone.
struct LevelFlexibility {
  std::array<bool, 6> analysed;  // false: the freedom had no load component and was skipped
  std::array<bool, 6> carried;   // the analysis carried its whole load
  Matrix6 F;
};

/// The stiffness of a level: the block of the analysed freedoms of F inverted (with
/// `diagonal`, each 1/F_jj), the skipped freedoms' rows and columns 0. False, with the reason
/// in words, when a freedom's load was not carried in full, none was analysed, or the block is
/// singular.
bool stiffnessFromFlexibility(const LevelFlexibility& f, int ndof, bool diagonal, Matrix6& K,
                              const char*& reason);

/// The estimation procedure of a case with stiffnessMode 1 or more, running `solve` once per
/// level or point and once more under the total load; a cap of `a.ndof` freedoms, 6 in space
/// or 3 in the plane.
ErrorCode estimateCapStiffness(const CapAnalysis& a, CapSolver solve);

}  // namespace tavro
