/*
 * Builds a layered soil profile from the model's soil layers and answers depth queries against it.
 * buildSoilProfile fills parallel columns, two points per layer, so a layer boundary appears as
 * two points at the same x. The point queries read those columns through columnAt, and the depth
 * averages integrate them with integrateColumn. A point query below the last point returns 0, and
 * for strength, phi and unit weight it also writes a warning and sets the error code. The single
 * shared profile behind soilProfile() must be built before any query reads it.
 */
#include "soil/soil_profile.h"

#include <algorithm>
#include <cmath>

#include "io/channels.h"
#include "io/warning_note.h"

namespace tavro {
namespace {

// The profile that soilProfile() hands out; it stays all zero until buildSoilProfile fills it.
constinit SoilProfile theProfile{};

using Column = Table<double, kMaxProfilePoints>;

/// A value of at least this size counts as given at a layer boundary.
constexpr double kGivenValue = 1.0E-20;
/// Below this magnitude the subgrade modulus takes the default.
constexpr double kModulusDefaultLimit = single(1.0E-4f);
// Subgrade moduli used when the column gives none near the query depth; which one is chosen
// depends only on whether the run uses SI units.
constexpr double kDefaultModulusSI = 13575.0;
constexpr double kDefaultModulusOther = 50.0;
constexpr double kLengthTolerance = 1.0E-6;

enum class BoundaryRule {
  Mean,        // mean of both values when both are given, else the given one (upper last)
  MeanAlways,  // plain mean of both values
  Lower,       // the lower layer's value unless it is not given, then the upper one's
};

// Picks the value at a layer boundary from the upper layer's bottom value and the lower layer's
// top value; for example, upper 3 and lower 7 give 5 under Mean and 7 under Lower, and upper 3
// with lower 0 gives 3 under either rule.
double boundaryValue(double upper, double lower, BoundaryRule rule) {
  switch (rule) {
    case BoundaryRule::MeanAlways:
      return 0.5 * (upper + lower);
    case BoundaryRule::Lower:
      return lower >= kGivenValue ? lower : upper;
    case BoundaryRule::Mean:
      break;
  }
  if (upper >= kGivenValue && lower >= kGivenValue) return 0.5 * (upper + lower);
  if (lower >= kGivenValue) return lower;
  return upper;
}

/// The point search shared by the queries. `beyond` is set when x lies below the last point
/// (or the column has fewer than two points); the result is then 0.
double columnAt(const Column& xs, const Column& values, int n, double x, BoundaryRule rule,
                bool& beyond) {
  beyond = false;
  if (n < 2) {
    beyond = true;
    return 0.0;
  }
  // Stops at the first point at or below x, so i - 1 and i bracket x; a coordinate above the first
  // point uses the first segment's line.
  int i = 2;
  while (i <= n && x > xs[i]) ++i;
  if (i > n) {
    beyond = true;
    return 0.0;
  }
  // Returning here at the last point keeps the boundary check below from reading xs[n + 1].
  if (x == xs[n]) return values[i];
  if (x != xs[i]) {
    const double dx = xs[i] - xs[i - 1];
    // Only a coordinate above a first layer of no thickness meets an empty segment.
    if (dx == 0.0) return values[i];
    return values[i - 1] + (x - xs[i - 1]) * (values[i] - values[i - 1]) / dx;
  }
  // Two equal coordinates mark a layer boundary: i is the upper layer's bottom and i + 1 the lower
  // layer's top. With x = {0, 5, 5, 10} and values {1, 3, 7, 9}, x = 5 gives boundaryValue(3, 7)
  // and x = 2.5 gives 2.
  if (xs[i + 1] == xs[i]) return boundaryValue(values[i], values[i + 1], rule);
  return values[i];
}

/// The trapezoidal integral of a piecewise-linear column from `from` down to `to`. Pieces
/// shorter than the length tolerance add nothing, so the zero-length step at a layer boundary
/// is passed over rather than ending the sum.
double integrateColumn(const Column& xs, const Column& values, int n, double from, double to) {
  double sum = 0.0;
  for (int i = 2; i <= n; ++i) {
    const double a = xs[i - 1];
    const double b = xs[i];
    if (a >= to) break;
    if (b <= from) continue;
    const double lo = std::max(a, from);
    const double hi = std::min(b, to);
    // This skip also comes before the slope division, so a zero-length boundary step never divides
    // by zero.
    if (hi - lo < kLengthTolerance) continue;
    const double slope = (values[i] - values[i - 1]) / (b - a);
    const double vlo = values[i - 1] + (lo - a) * slope;
    const double vhi = values[i - 1] + (hi - a) * slope;
    sum += 0.5 * (vlo + vhi) * (hi - lo);
  }
  return sum;
}

// Clears the columns that a layer type's criterion does not read, so a value typed into an unused
// field cannot leak into a neighbour's boundary mean; vuggy limestone also gets a fixed e50.
void zeroColumns(SoilProfile& p, int point, int type) {
  auto zero = [&](Column& c) { c[point] = 0.0; };
  switch (type) {
    case kSoftClay:
    case kStiffClayWithoutFreeWater:
      zero(p.frictionAngle), zero(p.subgradeModulus), zero(p.rqd);
      break;
    case kStiffClayWithFreeWater:
    case kStiffClayInitialK:
      zero(p.frictionAngle), zero(p.rqd);
      break;
    case kSand:
    case kApiSand:
      zero(p.strength), zero(p.rockModulus), zero(p.strainE50), zero(p.rqd);
      break;
    case kUserCurves:
    case kLiquefiedSand:
      zero(p.strength), zero(p.frictionAngle), zero(p.subgradeModulus), zero(p.rockModulus);
      zero(p.strainE50), zero(p.rqd);
      break;
    case kVuggyLimestone:
      zero(p.frictionAngle), zero(p.subgradeModulus), zero(p.rockModulus), zero(p.rqd);
      p.strainE50[point] = single(0.0005f);
      break;
    case kSilt:
      zero(p.rockModulus), zero(p.strainE50);
      break;
    case kWeakRock:
      zero(p.frictionAngle), zero(p.subgradeModulus);
      break;
    default:
      break;
  }
}

}  // namespace

SoilProfile& soilProfile() { return theProfile; }

void buildSoilProfile(const AnalysisModel& m, double pi, SoilProfile& profile) {
  const int nLayers = std::clamp(m.nSoilLayers, 0, kMaxSoilLayers);
  Column* columns[] = {&profile.x,           &profile.xUnitWeight,   &profile.subgradeModulus,
                       &profile.rockModulus, &profile.unitWeight,    &profile.strength,
                       &profile.frictionAngle, &profile.strainE50,   &profile.rqd,
                       &profile.sideFriction, &profile.tipResistance};
  for (Column* c : columns) c->fill(0.0);
  profile.layerType.fill(0);
  profile.layerTop.fill(0.0);
  profile.layerBottom.fill(0.0);

  profile.nLayers = nLayers;
  profile.nPoints = 2 * nLayers;
  profile.nUnitWeightPoints = 2 * nLayers;
  for (int layer = 1; layer <= nLayers; ++layer) {
    const SoilLayer& s = m.soilLayers[layer];
    profile.layerType[layer] = s.type;
    profile.layerTop[layer] = s.xTop;
    profile.layerBottom[layer] = s.xBottom;
    for (int line = 1; line <= kSoilPointLines; ++line) {
      // Layer j starts at point 2j - 1, so the bottom of layer j and the top of layer j + 1 are
      // neighbouring points that share a coordinate.
      const int point = 2 * layer - 2 + line;
      const auto& v = s.points[line];
      profile.x[point] = line == 1 ? s.xTop : s.xBottom;
      profile.xUnitWeight[point] = profile.x[point];
      // Point values: 1 unit weight, 2 c, 3 phi (degrees), 4 k, 5 Er, 6 e50, 7 RQD, 8 fs, 9 qt.
      profile.unitWeight[point] = v[1];
      profile.strength[point] = v[2];
      // Phi is stored in radians, using the pi passed in for the run.
      profile.frictionAngle[point] = v[3] * pi / 180.0;
      profile.subgradeModulus[point] = v[4];
      profile.rockModulus[point] = v[5];
      profile.strainE50[point] = v[6];
      profile.rqd[point] = v[7];
      profile.sideFriction[point] = v[8];
      profile.tipResistance[point] = v[9];
      zeroColumns(profile, point, s.type);
    }
  }
  // With no layers the ground surface keeps the value it had before.
  if (nLayers > 0) profile.groundSurface = profile.layerTop[1];
}

double subgradeModulusAt(const SoilProfile& p, double x) {
  bool beyond = false;
  return columnAt(p.x, p.subgradeModulus, p.nPoints, x, BoundaryRule::Mean, beyond);
}

double subgradeModulusOrDefaultAt(const SoilProfile& p, double x, int unitsCode) {
  if (p.nPoints >= 1 && x < p.x[1]) return 0.0;
  bool beyond = false;
  const double k =
      columnAt(p.x, p.subgradeModulus, p.nPoints, x, BoundaryRule::MeanAlways, beyond);
  // MeanAlways halves a value given only on one side, so clay with k = 0 over sand with k = 100
  // gives 50 at the boundary; a result at or below the limit, including the 0 from beyond the
  // profile, takes the default.
  if (std::fabs(k) > kModulusDefaultLimit) return k;
  return unitsCode == kSIUnits ? kDefaultModulusSI : kDefaultModulusOther;
}

double rockModulusAt(const SoilProfile& p, double x) {
  bool beyond = false;
  return columnAt(p.x, p.rockModulus, p.nPoints, x, BoundaryRule::Mean, beyond);
}

double strainE50At(const SoilProfile& p, double x) {
  bool beyond = false;
  return columnAt(p.x, p.strainE50, p.nPoints, x, BoundaryRule::Mean, beyond);
}

double rqdAt(const SoilProfile& p, double x) {
  bool beyond = false;
  return columnAt(p.x, p.rqd, p.nPoints, x, BoundaryRule::Mean, beyond);
}

// Writes the warning with x to both the report and the status file, stores the code in the
// caller's error and returns 0 as the value.
double beyondProfile(const char* layout, double x, ErrorCode code, ErrorCode& error) {
  writeRecord(kReport, layout, x);
  writeRecord(kStatusFile, layout, x);
  error = code;
  return 0.0;
}

double strengthAt(const SoilProfile& p, double x, ErrorCode& error) {
  bool beyond = false;
  // The Lower rule gives the strength of the layer below at a boundary, unless that layer has
  // none.
  const double c = columnAt(p.x, p.strength, p.nPoints, x, BoundaryRule::Lower, beyond);
  if (!beyond) return c;
  return beyondProfile(
      "(/,29X,'**** WARNING ****',/,5X,'THE VALUE OF X =',E9.1,' IS BEYOND THE EXTENT OF',"
      "/,5X,'THE INPUT STRENGTH CURVE')",
      x, kStrengthBeyondProfile, error);
}

double frictionAngleAt(const SoilProfile& p, double x, ErrorCode& error) {
  bool beyond = false;
  const double phi = columnAt(p.x, p.frictionAngle, p.nPoints, x, BoundaryRule::Mean, beyond);
  if (!beyond) return phi;
  return beyondProfile(
      "(/,29X,'**** WARNING ****',/,5X,'THE VALUE OF X =',E9.1,' IS BEYOND THE EXTENT OF',"
      "/,5X,'THE INPUT PHI CURVE')",
      x, kFrictionAngleBeyondProfile, error);
}

// Returns the mean unit weight between the ground surface and x, found as the integral from the
// ground divided by the depth. For example, with 0.04 from 0 to 2 and 0.06 from 2 to 4, x = 3
// gives (0.08 + 0.06) / 3 = 0.0467.
double averageUnitWeightAbove(const SoilProfile& p, double x, ErrorCode& error) {
  const double z = x - p.groundSurface;
  if (z < 0.0) return 0.0;
  const int n = p.nUnitWeightPoints;
  // At the surface the depth is too small to divide by, so the first positive point value stands
  // in for the mean, or the last point's value when no point is positive.
  if (z < kLengthTolerance) {
    for (int i = 1; i <= n; ++i) {
      if (p.unitWeight[i] > 0.0) return p.unitWeight[i];
    }
    return n >= 1 ? p.unitWeight[n] : 0.0;
  }
  if (n < 2 || x > p.xUnitWeight[n]) {
    return beyondProfile(
        "(/,29X,'**** WARNING ****',/,5X,'THE VALUE OF X =',E9.2,'IS BEYOND THE EXTENT OF/',"
        "5X,'THE INPUT CURVE FOR UNIT WEIGHT')",
        x, kUnitWeightBeyondProfile, error);
  }
  return integrateColumn(p.xUnitWeight, p.unitWeight, n, p.groundSurface, x) / z;
}

double averageStrengthAbove(const SoilProfile& p, double x) {
  const double z = x - p.groundSurface;
  if (z < 0.0) return 0.0;
  // At the surface the point strength is used; an error it raises is dropped here.
  if (z < kLengthTolerance) {
    ErrorCode ignored = kOk;
    return strengthAt(p, x, ignored);
  }
  const int n = p.nPoints;
  // Unlike the other queries, this one writes the warning only to the report and notes it, and it
  // leaves no error code for the caller.
  if (n < 2 || x > p.x[n]) {
    writeRecord(kReport,
                "(/,29X,'**** WARNING ****',/,5X,'THE VALUE OF X =',E9.2,'IS BEYOND THE EXTENT OF "
                "THE/',5X,'INPUT CURVE FOR STRENGTH')",
                x);
    noteWarning(WarningKind::Other, 0, "DEPTH BEYOND THE EXTENT OF THE INPUT CURVE FOR STRENGTH");
    return 0.0;
  }
  return integrateColumn(p.x, p.strength, n, p.groundSurface, x) / z;
}

}  // namespace tavro
