// The linear stiffness of the pile foundation at the cap origin: every pile rebuilt as a beam on
// discrete lateral springs from its secant stiffnesses, condensed from the tip up to a 6×6
// pile-head stiffness, carried to the origin and summed over the piles.
#pragma once

#include <array>

#include "group/pile_geometry.h"
#include "io/table.h"
#include "model/analysis_model.h"
#include "model/pile_table.h"
#include "model/vector6.h"

namespace tavro {

/// A 12×12 element matrix: the lower node's degrees of freedom 1-6, the upper node's 7-12, each
/// node axial x, lateral y and z, twist about x, rotation about y, rotation about z.
struct Matrix12 {
  std::array<double, 144> a{};
  double& operator()(int i, int j) { return a[static_cast<std::size_t>((i - 1) * 12 + j - 1)]; }
  double operator()(int i, int j) const {
    return a[static_cast<std::size_t>((i - 1) * 12 + j - 1)];
  }
};

/// The stiffness of one pile element of length L with EA = GJ = 1 (the head takes the pile's
/// own axial and torsional stiffness), EI_y for deflection in y and EI_z in z; with the axial
/// force P (compression positive) its geometric stiffness too.
Matrix12 beamElementStiffness(double L, double eiY, double eiZ, double P, bool withAxialForce);

/// A pile as its linear model: secant stiffnesses of its head and discrete lateral springs at
/// its nodes, node 1 at the head.
struct PileBeam {
  int nIncrements;  // n; the pile has n+1 nodes
  double spacing;   // h
  double headAxialForce;      // compression positive, times the pile's axial load factor
  double axialStiffness;      // at the head
  double torsionalStiffness;  // at the head
  Table<double, kMaxIncrements + 1> eiY;  // bending stiffness of deflection in y at node i
  Table<double, kMaxIncrements + 1> eiZ;
  Table<double, kMaxIncrements + 1> nodeSpring;  // force per deflection, both lateral ways
};

/// The discrete spring of node k of n+1 from the secant ratios p/y of its two lateral
/// directions: the larger ratio over the node's share of the pile, h/2 at the head and the tip.
double nodeSpringOf(double ratioY, double ratioZ, double h, int k, int nNodes);

/// The 6×6 stiffness at the head of `beam` in the pile's local axes: condensed element by
/// element from the tip, a rotation released by a pinned head or eased by a head spring, then
/// the axial and torsional head stiffnesses on the diagonal. A zero pivot leaves the part of
/// the pile below it without stiffness; a released rotation with no stiffness left to condense
/// is set in `releasedWithoutStiffness` when given.
Matrix6 linearPileHeadStiffness(const PileBeam& beam, const PileTableRow& pile, bool withAxialForce,
                                bool* releasedWithoutStiffness = nullptr);

/// The stiffness at the cap origin of a pile whose head stiffness is S (local axes): Hᵀ·Tᵀ·S·T·H.
Matrix6 stiffnessAtOrigin(const PileTransformation& t, const Matrix6& S);

/// The plane form of the head stiffness for a pile of a two-dimensional row: the y plane of
/// every element with its axial terms, the springs on the lateral freedom, the rotation released
/// or eased by `connection` and `spring`, the axial stiffness at (1, 1). A released rotation
/// with no stiffness left to condense is set in `releasedWithoutStiffness` when given.
Matrix3 linearRowHeadStiffness(const PileBeam& beam, int connection, double spring,
                               bool withAxialForce, bool* releasedWithoutStiffness = nullptr);

/// The contribution at the cap origin of a row of `multiplicity` piles whose head stiffness is
/// S, with T the row's transformation (head displacements T·D, forces at the origin Tᵀ·f):
/// Tᵀ·S·T·multiplicity.
Matrix3 rowStiffnessAtOrigin(const Matrix3& T, double multiplicity, const Matrix3& S);

}  // namespace tavro
