// Group reduction factors for closely spaced piles: the p-factor of every pile group estimated
// from the pile layout and the direction of movement, the two directions combined into the
// p- and y-multipliers that the p-y evaluation applies, and the factors the model preparation
// starts the run with.
#pragma once

#include "group/pile_geometry.h"
#include "io/error_code.h"
#include "model/analysis_model.h"
#include "model/pile_table.h"

namespace tavro {

enum class MovementAxis { Y, Z };

/// The factor by which pile j reduces the resistance of pile i, with u and v the along and
/// across distances of i from j in diameters and `sign` (+1 or -1) the sense of the movement
/// along the axis. Coincident piles give 0.
double pairFactor(double u, double v, double sign);

/// The Z of pile k (1-based) of a two-dimensional row of `count` piles at spacing s, placed
/// symmetrically about Z = 0: an odd count 0, +s, -s, +2s, -2s, ...; an even count +s/2, -s/2,
/// +3s/2, -3s/2, ...
double rowPileOffset(int k, int count, double spacing);

/// The diameter every pile takes in the estimate: the top diameter of the first section of the
/// pile property of group 1 (0 when the property does not exist).
double estimationDiameter(const AnalysisModel& m, const PileTable& piles,
                          const SectionProperties& sections);

/// For movement along `axis` in the sense `sign`: the p-factor of every group (the average of
/// the factors of its piles) into the directional p-factor table of that axis, and 1.0 into
/// its y-factor table (tables 5 and 6 for Y, 3 and 4 for Z). `b` is the estimate's diameter.
void estimateDirectionalFactors(AnalysisModel& m, const PileTable& piles, double b,
                                MovementAxis axis, double sign);

/// Weights of the two directions, normalised to a unit length.
struct FactorWeights {
  double y;
  double z;
};

/// (wY, wZ) divided by sqrt(wY² + wZ²).
FactorWeights normalisedWeights(double wY, double wZ);

/// The weights of a cap iteration: (|D_Y|, |D_Z|) of the cap displacement; when both are 0,
/// (|F_Y|, |F_Z|) of the applied load; when those are 0 as well, (1, 0). Normalised.
FactorWeights movementWeights(double dY, double dZ, double fY, double fZ);

/// p-multiplier = sqrt((wZ·pFactorZ)² + (wY·pFactorY)²) of every group, and the y-multiplier
/// likewise from the y-factors.
void combineFactors(AnalysisModel& m, int nGroups, FactorWeights w);

/// +1 for a movement component of 0 or more, else -1.
double movementSign(double component);

/// At the start of a cap iteration with the cap displacement (dY, dZ) and the applied load
/// (fY, fZ): option 1 estimates the factors again along Y with the sign of dY and, in three
/// dimensions, along Z with the sign of dZ, and combines them with the iteration weights;
/// option 2 in three dimensions combines the user factors with the same weights. Nothing for
/// the other options.
void updateReductionFactors(AnalysisModel& m, const PileTable& piles,
                            const SectionProperties& sections, double dY, double dZ, double fY,
                            double fZ);

/// What the first factors were estimated from, for the Table K echo.
struct FactorBasis {
  double diameter;   // the estimate's pile diameter (options 1 and 3)
  double movementY;  // option 1 the forces of load case 1, option 3 the defined movement
  double movementZ;
};

/// The factors the run starts with, after the pile table, the section properties and the
/// angles in radians are ready. `loadOfCase1` is the equivalent load at the origin of load
/// case 1 (zero without cases). Options 1 and 3 stop with 105 when the diameter is not above
/// 0 or when two piles stand at one place (their factor would be 0).
ErrorCode prepareReductionFactors(AnalysisModel& m, const PileTable& piles,
                                  const SectionProperties& sections, const Vector6& loadOfCase1,
                                  FactorBasis& basis);

}  // namespace tavro
