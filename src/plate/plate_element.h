// The plate element: a thick-plate (Reissner-Mindlin) bending element with shear, a membrane
// element in the plane and a drilling spring on the in-plane rotation, plus the springs and
// loads of the deck that act on the element. Freedoms of an element: node by node, six each.
//
// Generalised strains at a point: εx = ∂u/∂x, εy = ∂v/∂y, γxy = ∂u/∂y + ∂v/∂x (membrane);
// κx = -∂θx/∂x, κy = -∂θy/∂y, κxy = -∂θx/∂y - ∂θy/∂x (bending); γxz = ∂w/∂x - θx,
// γyz = ∂w/∂y - θy (shear). The stress resultants: membrane stresses σ = D_m·ε, moments
// M = D_b·κ and shear forces Q = D_s·γ.
#pragma once

#include <array>
#include <vector>

#include "io/error_code.h"
#include "plate/plate_model.h"
#include "plate/plate_shape.h"

namespace tavro {

/// An element's matrix and right-hand side over its freedoms.
struct ElementSystem {
  int size = 0;  // NEVAB
  std::array<double, kMaxElementFreedoms * kMaxElementFreedoms> K{};  // by rows
  std::array<double, kMaxElementFreedoms> r{};

  double& k(int i, int j) { return K[static_cast<std::size_t>(i * kMaxElementFreedoms + j)]; }
  double k(int i, int j) const {
    return K[static_cast<std::size_t>(i * kMaxElementFreedoms + j)];
  }
  /// Empties the system for `n` freedoms.
  void clear(int n);
};

/// Rigidities of a material: membrane E/(1 - ν²), bending E·t³/(12(1 - ν²)), shear
/// E·t/(2.4(1 + ν)) (shear factor 5/6), and the shear modulus.
struct PlateRigidities {
  double membrane = 0.0, bending = 0.0, shear = 0.0, shearModulus = 0.0;
};
PlateRigidities plateRigidities(const PlateMaterial& mat);

/// The linear stiffness of element `e` into `s` (cleared first): membrane, bending and shear
/// terms, the drilling spring (G·J_p/t shared equally by the element's nodes, J_p the polar
/// moment of the element's area about its centre), and every spring of the deck on the element:
/// nodal (at the node's first element), distributed, concentrated and edge springs, each as a
/// consistent matrix ∫k·NᵢNⱼ. A point with det J ≤ 0 writes the halt record to the listing and
/// returns the flexible cap model error. The model's appearances must be marked
/// (markAppearances, which the deck reader runs), and its points located.
ErrorCode elementStiffness(const PlateModel& m, int e, int listing, ElementSystem& s);

/// r -= K·u, with `u` the element's displacements (size freedoms).
void subtractInternalForces(ElementSystem& s, const double* u);

/// Adds `lambda` times the deck's loads on element `e` to r: nodal loads (at the node's first
/// element), distributed loads ∫q·Nᵢ, concentrated loads P·Nᵢ(ξ, η) and edge loads along the
/// side. The element's map must be valid (checked by elementStiffness).
void addElementLoads(const PlateModel& m, int e, double lambda, ElementSystem& s);

/// The stress resultants at one integration point.
struct PointStress {
  double x = 0.0, y = 0.0;
  std::array<double, kPlateStresses> value{};  // σxx, σyy, σxy, Mx, My, Mxy, Qxz, Qyz
};

/// The resultants at every integration point of element `e` (ξ outer, η inner) for the
/// element's displacements `u`; same failure as elementStiffness.
ErrorCode elementStresses(const PlateModel& m, int e, const double* u, int listing,
                          std::vector<PointStress>& out);

/// The element's displacements gathered from a vector of 6 values per node (node n at
/// 6(n - 1)).
void gatherElement(const PlateModel& m, int e, const std::vector<double>& global, double* u);

}  // namespace tavro
