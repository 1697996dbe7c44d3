/*
 * Estimates group reduction factors for closely spaced piles and turns them into the p- and
 * y-multipliers held in the model's factor tables. Pile heads are placed in diameters along and
 * across the movement axis. Each pile's factor is the product of its pair factors against every
 * other pile, and a group takes the average over the piles it stands for. prepareReductionFactors
 * checks the diameter and coincident piles once, picks weights from load case 1 or the defined
 * movement, and fills the tables. updateReductionFactors repeats the estimate, or only the
 * combination, on each cap iteration, and the directional tables must be filled before
 * combineFactors reads them.
 */
#include "group/reduction_factors.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "io/numeric.h"

namespace tavro {
namespace {

// The pair factor curves: side by side 0.64·r^0.34, leading 0.70·r^0.26, trailing 0.48·r^0.38
// (r in diameters), each at most 1; beyond the limits the piles do not interact.
constexpr double kSideCoefficient = single(0.64f);
constexpr double kSideExponent = single(0.34f);
constexpr double kLeadingCoefficient = single(0.70f);
constexpr double kLeadingExponent = single(0.26f);
constexpr double kTrailingCoefficient = single(0.48f);
constexpr double kTrailingExponent = single(0.38f);
constexpr double kSideLimit = single(5.0f);
constexpr double kLineLimit = single(8.0f);
/// Below these distances (in diameters) two piles count as side by side, or in line.
constexpr double kSideThreshold = single(1.0e-5f);
constexpr double kLineThreshold = single(1.0e-6f);

// Worked value: the side curve at r = 3 gives 0.64·3^0.34 ≈ 0.930. That curve already reaches the
// cap of 1 near r ≈ 3.72, below kSideLimit.
double capped(double coefficient, double r, double exponent) {
  return std::min(coefficient * std::pow(r, exponent), 1.0);
}

bool isThreeDimensional(const AnalysisModel& m) { return m.control.analysisType != 2; }

/// The piles a group stands for: one in three dimensions, the row's count in two.
int pilesOf(const AnalysisModel& m, const PileTable& piles, int g) {
  // Multiplicity is truncated, so 2.7 counts as 2 piles. Below 1 the group has no piles, adds
  // nothing to the others and keeps a p-factor of 1.0.
  if (isThreeDimensional(m)) return 1;
  const double count = piles[g].multiplicity;
  return count >= 1.0 ? static_cast<int>(count) : 0;
}

struct LayoutPoint {
  double along;   // along the movement, in diameters
  double across;  // across it
};

/// The layout of the piles in diameters for movement along one axis.
struct Layout {
  const AnalysisModel& m;
  const PileTable& piles;
  double b;
  MovementAxis axis;

  LayoutPoint point(int g, int k) const {
    const PileTableRow& row = piles[g];
    const double y = row.y;
    const double z = isThreeDimensional(m)
                         ? row.z
                         : rowPileOffset(k, pilesOf(m, piles, g), row.pileSpacing);
    // Along is taken relative to group 1's coordinate and across is absolute. Only differences
    // between points are used, so the shift cancels. In two dimensions the across coordinate comes
    // from rowPileOffset.
    if (axis == MovementAxis::Y) return {(y - piles[1].y) / b, z / b};
    return {(z - piles[1].z) / b, y / b};
  }
};

/// The first two piles whose pair factor is 0: they stand at one place.
bool findCoincidentPiles(const Layout& layout, int& first, int& second) {
  const int n = layout.piles.NPILES;
  for (int g = 1; g <= n; ++g) {
    const int ng = pilesOf(layout.m, layout.piles, g);
    for (int k = 1; k <= ng; ++k) {
      const LayoutPoint a = layout.point(g, k);
      // Each unordered pair is visited once: within one group l starts at k + 1, so a pile is
      // never paired with itself. A row with spacing 0 reports the same group as both first and
      // second.
      for (int h = g; h <= n; ++h) {
        const int nh = pilesOf(layout.m, layout.piles, h);
        for (int l = h == g ? k + 1 : 1; l <= nh; ++l) {
          const LayoutPoint c = layout.point(h, l);
          // Sign 1.0 is enough, because the zero of coincident piles does not depend on the sense
          // of movement.
          if (pairFactor(a.along - c.along, a.across - c.across, 1.0) == 0.0) {
            first = g;
            second = h;
            return true;
          }
        }
      }
    }
  }
  return false;
}

int lineOf(const AnalysisModel& m, int g) { return m.pileRowLines[g]; }

ErrorCode coincidentPiles(const AnalysisModel& m, int first, int second) {
  std::string where;
  // first == second means two piles of one two-dimensional row coincide.
  if (first == second) {
    where = "pile group " + std::to_string(first) + " (line " + std::to_string(lineOf(m, first)) +
            ") stands for piles at one place";
  } else {
    where = "pile groups " + std::to_string(first) + " and " + std::to_string(second) +
            " (lines " + std::to_string(lineOf(m, first)) + " and " +
            std::to_string(lineOf(m, second)) + ") stand at one place";
  }
  setErrorDetail(where +
                 ": an estimated reduction factor of such piles is 0 and takes their soil away; "
                 "such groups need user factors (reductionFactorOption 2)");
  return kRangeError;
}

/// Copies the Y factors into the multipliers: a two-dimensional run has no Z direction.
void takeYFactors(AnalysisModel& m, int nGroups) {
  for (int g = 1; g <= nGroups; ++g) {
    m.pileFactors[kPMultiplierY][g] = m.pileFactors[kPFactorYCopy][g];
    m.pileFactors[kYMultiplierY][g] = m.pileFactors[kYFactorYCopy][g];
  }
}

/// Estimates along Y and, in three dimensions, along Z, then forms the multipliers.
void estimateAndCombine(AnalysisModel& m, const PileTable& piles, double b, double signY,
                        double signZ, FactorWeights w) {
  estimateDirectionalFactors(m, piles, b, MovementAxis::Y, signY);
  // A two-dimensional run stops after Y and copies the Y factors straight into the multipliers,
  // with no weighting.
  if (!isThreeDimensional(m)) {
    takeYFactors(m, piles.NPILES);
    return;
  }
  estimateDirectionalFactors(m, piles, b, MovementAxis::Z, signZ);
  combineFactors(m, piles.NPILES, w);
}

}  // namespace

double pairFactor(double u, double v, double sign) {
  const double au = std::fabs(u);
  const double av = std::fabs(v);
  // Side by side: coincident piles (u = v = 0) fall here and give 0.64·0^0.34 = 0.
  if (au < kSideThreshold) {
    if (av > kSideLimit) return 1.0;
    return capped(kSideCoefficient, av, kSideExponent);
  }
  // The pair is leading when the offset has the same sense as the movement. A negative sign swaps
  // leading and trailing.
  const double leading = u * sign;
  if (av < kLineThreshold) {
    if (au > kLineLimit) return 1.0;
    return leading > 0.0 ? capped(kLeadingCoefficient, au, kLeadingExponent)
                         : capped(kTrailingCoefficient, au, kTrailingExponent);
  }
  // Skewed pair, worked for u = v = 2: r = √8 ≈ 2.83 and θ = 45°, so leading 0.917·0.707 and side
  // 0.911·0.707 combine to about 0.914.
  const double r = std::sqrt(u * u + v * v);
  if (r > kLineLimit) return 1.0;
  // au is at least kSideThreshold here, so the division is defined and θ lies in [0, π/2].
  const double theta = std::atan(av / au);
  const double side = capped(kSideCoefficient, r, kSideExponent);
  const double line = leading >= 0.0 ? capped(kLeadingCoefficient, r, kLeadingExponent)
                                     : capped(kTrailingCoefficient, r, kTrailingExponent);
  const double a = line * std::cos(theta);
  const double c = side * std::sin(theta);
  return std::min(std::sqrt(a * a + c * c), 1.0);
}

double rowPileOffset(int k, int count, double spacing) {
  const int pair = k / 2;  // 1 for piles 2 and 3, 2 for 4 and 5, ...
  const double sense = k % 2 == 0 ? 1.0 : -1.0;
  // Odd count, worked: k = 2 gives +s, k = 3 gives −s, k = 4 gives +2s.
  if (count % 2 == 1) return k == 1 ? 0.0 : sense * pair * spacing;
  // Even: +s/2, -s/2, +3s/2, -3s/2, ...
  const int step = (k + 1) / 2;  // 1, 1, 2, 2, ...
  // Even count, worked: k = 3 gives step 2, so the offset is +1.5·s.
  return (k % 2 == 1 ? 1.0 : -1.0) * (step - 0.5) * spacing;
}

double estimationDiameter(const AnalysisModel& m, const PileTable& piles,
                          const SectionProperties& sections) {
  if (piles.NPILES < 1) return 0.0;
  const int p = piles[1].property;
  // A missing or sectionless property gives 0, which prepareReductionFactors rejects.
  if (p < 1 || p > kMaxPileProperties || m.pileProperties[p].nSections < 1) return 0.0;
  return sections.sections[p][1].top.diameter;
}

void estimateDirectionalFactors(AnalysisModel& m, const PileTable& piles, double b,
                                MovementAxis axis, double sign) {
  const Layout layout{m, piles, b, axis};
  const int pTable = axis == MovementAxis::Y ? kPFactorYCopy : kPFactorZ;
  const int yTable = axis == MovementAxis::Y ? kYFactorYCopy : kYFactorZ;
  const int n = piles.NPILES;
  for (int g = 1; g <= n; ++g) {
    const int ng = pilesOf(m, piles, g);
    double sum = 0.0;
    for (int k = 1; k <= ng; ++k) {
      const LayoutPoint a = layout.point(g, k);
      // Worked case: a three-pile row at 3 diameters moving along Y. The middle pile gets s·s;
      // each outer pile gets s·1, since its partner at 6 is beyond kSideLimit. The group takes (s²
      // + 2s)/3.
      double factor = 1.0;
      for (int h = 1; h <= n; ++h) {
        const int nh = pilesOf(m, piles, h);
        for (int l = 1; l <= nh; ++l) {
          if (h == g && l == k) continue;
          const LayoutPoint c = layout.point(h, l);
          factor *= pairFactor(a.along - c.along, a.across - c.across, sign);
        }
      }
      sum += factor;
    }
    // A group standing for no piles keeps 1.0.
    m.pileFactors[pTable][g] = ng >= 1 ? sum / ng : 1.0;
    // The y-factors are reset to 1, so with unit weights the combined y-multiplier is sqrt(wY² +
    // wZ²) = 1.
    m.pileFactors[yTable][g] = 1.0;
  }
}

FactorWeights normalisedWeights(double wY, double wZ) {
  const double length = std::sqrt(wY * wY + wZ * wZ);
  // A zero or NaN length returns the weights unchanged instead of dividing by it.
  if (!(length > 0.0)) return {wY, wZ};
  return {wY / length, wZ / length};
}

FactorWeights movementWeights(double dY, double dZ, double fY, double fZ) {
  double wY = std::fabs(dY);
  double wZ = std::fabs(dZ);
  if (wY == 0.0 && wZ == 0.0) {
    wY = std::fabs(fY);
    wZ = std::fabs(fZ);
  }
  // With no displacement and no load, all weight goes to Y.
  if (wY == 0.0 && wZ == 0.0) wY = 1.0;
  return normalisedWeights(wY, wZ);
}

void combineFactors(AnalysisModel& m, int nGroups, FactorWeights w) {
  for (int g = 1; g <= nGroups; ++g) {
    const double pY = w.y * m.pileFactors[kPFactorYCopy][g];
    const double pZ = w.z * m.pileFactors[kPFactorZ][g];
    const double yY = w.y * m.pileFactors[kYFactorYCopy][g];
    const double yZ = w.z * m.pileFactors[kYFactorZ][g];
    // Worked: weights (0.6, 0.8) with pY 0.8 and pZ 0.6 give sqrt(0.48² + 0.48²) ≈ 0.679.
    m.pileFactors[kPMultiplierY][g] = std::sqrt(pZ * pZ + pY * pY);
    m.pileFactors[kYMultiplierY][g] = std::sqrt(yZ * yZ + yY * yY);
  }
}

// A zero component counts as positive movement.
double movementSign(double component) { return component >= 0.0 ? 1.0 : -1.0; }

void updateReductionFactors(AnalysisModel& m, const PileTable& piles,
                            const SectionProperties& sections, double dY, double dZ, double fY,
                            double fZ) {
  const int option = m.control.reductionFactorOption;
  if (option == 1) {
    const double b = estimationDiameter(m, piles, sections);
    estimateAndCombine(m, piles, b, movementSign(dY), movementSign(dZ),
                       movementWeights(dY, dZ, fY, fZ));
  } else if (option == 2 && isThreeDimensional(m)) {
    combineFactors(m, piles.NPILES, movementWeights(dY, dZ, fY, fZ));
  }
}

ErrorCode prepareReductionFactors(AnalysisModel& m, const PileTable& piles,
                                  const SectionProperties& sections, const Vector6& loadOfCase1,
                                  FactorBasis& basis) {
  // The basis is zeroed first, so options without an estimate, or a run without piles, echo zeros.
  basis = FactorBasis{0.0, 0.0, 0.0};
  const int option = m.control.reductionFactorOption;
  // Options other than 1 and 3 keep the factors already in the tables.
  if (option != 1 && option != 3) return kOk;
  if (piles.NPILES < 1) return kOk;

  const double b = estimationDiameter(m, piles, sections);
  basis.diameter = b;
  if (!(b > 0.0)) {
    setErrorDetail("pile group 1 (line " + std::to_string(lineOf(m, 1)) + "): the diameter " +
                   "of its pile property " + std::to_string(piles[1].property) +
                   " is not above 0, and the estimated reduction factors measure the pile " +
                   "spacing in that diameter");
    return kRangeError;
  }
  int first = 0, second = 0;
  const bool threeD = isThreeDimensional(m);
  for (MovementAxis axis : {MovementAxis::Y, MovementAxis::Z}) {
    // The Z layout is checked only in three dimensions, matching estimateAndCombine.
    if (axis == MovementAxis::Z && !threeD) break;
    if (findCoincidentPiles(Layout{m, piles, b, axis}, first, second)) {
      return coincidentPiles(m, first, second);
    }
  }

  FactorWeights w{};
  if (option == 1) {
    basis.movementY = loadOfCase1[1];
    basis.movementZ = loadOfCase1[2];
    double wY = std::fabs(loadOfCase1[1]);
    double wZ = std::fabs(loadOfCase1[2]);
    // The fallback is crossed: the Y weight comes from component 5 and the Z weight from component
    // 4.
    if (wY == 0.0 && wZ == 0.0) {
      wY = std::fabs(loadOfCase1[5]);
      wZ = std::fabs(loadOfCase1[4]);
    }
    // Unlike movementWeights, both weights become 1 here, so each normalises to about 0.707.
    if (wY == 0.0 && wZ == 0.0) wY = wZ = 1.0;
    w = normalisedWeights(wY, wZ);
  } else {
    basis.movementY = m.control.definedMovementY;
    basis.movementZ = m.control.definedMovementZ;
    double wY = std::fabs(basis.movementY);
    double wZ = std::fabs(basis.movementZ);
    if (wY == 0.0 && wZ == 0.0) wY = wZ = 1.0;
    w = normalisedWeights(wY, wZ);
  }
  // The signs come from the same components as the basis, so a zero component counts as positive
  // movement.
  estimateAndCombine(m, piles, b, movementSign(basis.movementY), movementSign(basis.movementZ),
                     w);
  return kOk;
}

}  // namespace tavro
