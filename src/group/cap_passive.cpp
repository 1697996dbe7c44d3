/*
 * Computes the lateral passive force of an embedded cap and its tangent stiffness. capPassiveForce
 * builds a linear pressure over the embedded part of the cap from the p-y cap reaction. It splits
 * the pressure's resultant and moment between Y and Z by each direction's share of the lateral
 * movement. capPassiveResistance reads the reaction and ground offset from the p-y context and
 * differences that force to get K. It then stores the deflection the next cap pass reads.
 */
#include "group/cap_passive.h"

#include <cmath>

#include "io/numeric.h"

namespace tavro {
namespace {

constexpr double kEmbedmentTolerance = single(1.0E-6f);
constexpr double kDirectionFloor = single(1.0E-14f);

}  // namespace

CapPassiveForce capPassiveForce(const Vector6& D, double capReaction, double groundOffset,
                                double capThickness, double capBottom) {
  CapPassiveForce f{};
  f.force.fill(0.0);
  // Ground at or below the cap top leaves no embedded depth, so the force, resultant and moment
  // all stay zero.
  if (groundOffset >= -kEmbedmentTolerance) return f;
  const double h = std::fabs(groundOffset);
  const double t = capThickness;
  const double pc = capReaction;
  double e = 0.0;
  double l = h;
  // Embedment deeper than the cap: pressure runs from e at the cap top to pc at the bottom; e.g. h
  // = 2t gives e = pc/2 and A = 0.75·pc·t.
  if (h > t) {
    e = (h - t) * pc / h;
    l = t;
  }
  const double A = l * (pc + e) / 2.0;
  // The uniform part e acts at l/2 above the bottom, the triangle pc - e at l/3.
  const double B =
      e * l * (l / 2.0 - capBottom) + (l * (pc - e) / 2.0) * (l / 3.0 - capBottom);
  f.resultant = A;
  f.moment = B;

  const double dy = D[1];
  const double dz = D[2];
  const double S = std::fabs(dy) + std::fabs(dz);
  // Without lateral movement the direction is undefined, but the resultant and moment are still
  // returned for the report.
  if (!(S > kDirectionFloor)) return f;
  // Example: dy = 3, dz = -1 gives m = 0.75, so Y takes three quarters of A and B.
  const double m = std::fabs(dy) / S;
  // The force opposes the movement in each direction, shared by the direction's part of S.
  const double signY = dy >= 0.0 ? 1.0 : -1.0;
  const double signZ = dz >= 0.0 ? 1.0 : -1.0;
  f.force[1] = -signY * m * A;
  f.force[5] = signY * m * B;
  f.force[2] = -signZ * (1.0 - m) * A;
  f.force[4] = -signZ * (1.0 - m) * B;
  return f;
}

double capBottom(const PileEvaluationServices& s) {
  return s.piles.capElement().x + s.model.cap.capThickness;
}

double passivePosition(const CapPassiveForce& F, double bottom) {
  if (F.force[1] != 0.0) return F.force[5] / F.force[1];
  if (F.force[2] != 0.0) return -F.force[4] / F.force[2];
  return bottom;
}

void capPassiveResistance(PileEvaluationServices& s, const Vector6& D, CapPassiveForce& F,
                          Matrix6& K) {
  const PyEvaluationContext& ctx = s.work.pyContext;
  const double pc = ctx.capReaction;
  const double g = ctx.groundOffset;
  const double t = s.model.cap.capThickness;
  const double xb = capBottom(s);
  F = capPassiveForce(D, pc, g, t, xb);

  const DifferenceSteps steps = differenceSteps(s.model.control.unitsCode);
  // Only D[1] and D[2] enter the force, so every other column of K comes out zero.
  for (int j = 1; j <= 6; ++j) {
    const double delta = j <= 3 ? steps.translation : steps.rotation;
    Vector6 d = D;
    d[j - 1] = D[j - 1] + delta;
    const CapPassiveForce plus = capPassiveForce(d, pc, g, t, xb);
    d[j - 1] = D[j - 1] - delta;
    const CapPassiveForce minus = capPassiveForce(d, pc, g, t, xb);
    for (int i = 1; i <= 6; ++i) {
      element(K, i, j) = (plus.force[i - 1] - minus.force[i - 1]) / (2.0 * delta);
    }
  }
  s.model.cap.capStoredDeflection = std::sqrt(D[1] * D[1] + D[2] * D[2]);
}

}  // namespace tavro
