#include "pile/lateral_pile.h"

#include <cmath>
#include <optional>
#include <string>

#include "io/channels.h"
#include "io/warning_note.h"
#include "pile/axial_torsional.h"
#include "pile/bending_stiffness.h"
#include "soil/input_curves.h"

namespace tavro {

namespace {

/// Capacities not above this count as none: the capacity ratio is then 0.
constexpr double kCapacityFloor = 1.0E-14;

double along(double top, double bottom, double fraction) { return top + fraction * (bottom - top); }

struct SectionPosition {
  int section;      // 0 when the property has no section
  double fraction;  // 0 at the section's top, 1 at its bottom
};

/// The section that holds distance `s` below the pile head: the first one whose bottom is not
/// above s. Outside the sections, and in a gap between two, the nearer end of that section.
SectionPosition locateSection(const PileProperty& p, double s) {
  const int n = p.nSections;
  if (n < 1 || n > kMaxPropertySections) return {0, 0.0};
  for (int i = 1; i <= n; ++i) {
    const PropertySection& sec = p.sections[i];
    if (s > sec.to && i < n) continue;
    if (s <= sec.from) return {i, 0.0};
    if (s >= sec.to) return {i, 1.0};
    return {i, (s - sec.from) / (sec.to - sec.from)};
  }
  return {n, 1.0};
}

/// EI for deflection in y (the section's EI about z) and in z at a located position.
SectionBendingStiffness bendingStiffnessAt(const SectionProperties& sections, int propertyNumber,
                                           const SectionPosition& at) {
  if (at.section < 1) return {0.0, 0.0};
  const SectionWorkingValues& v = sections.sections[propertyNumber][at.section];
  return {along(v.top.EIz, v.bottom.EIz, at.fraction), along(v.top.EIy, v.bottom.EIy, at.fraction)};
}

/// A node within this distance of the first or last depth of a table takes that point's value,
/// so that the rounding of the node steps does not drop the tip out of a table that ends there.
constexpr double kTableEndTolerance = 1.0E-8;

/// The soil movement of the table at coordinate x, linear between its points and zero outside
/// their range.
void soilMovementAt(const SoilMovement& table, double x, double& alongY, double& alongZ) {
  alongY = 0.0;
  alongZ = 0.0;
  const int n = table.nPoints;
  const auto& pts = table.points;
  if (n < 1 || x < pts[1].depth - kTableEndTolerance || x > pts[n].depth + kTableEndTolerance) {
    return;
  }
  if (x > pts[n].depth) x = pts[n].depth;
  for (int i = 1; i <= n; ++i) {
    if (x > pts[i].depth) continue;
    if (x == pts[i].depth || i == 1) {
      alongY = pts[i].movementY;
      alongZ = pts[i].movementZ;
      return;
    }
    const SoilMovementPoint& a = pts[i - 1];
    const SoilMovementPoint& b = pts[i];
    const double f = (x - a.depth) / (b.depth - a.depth);
    alongY = along(a.movementY, b.movementY, f);
    alongZ = along(a.movementZ, b.movementZ, f);
    return;
  }
}

/// One lateral direction of the pile being solved: its arrays and its head conditions.
struct Direction {
  SlotValues& y;
  SlotValues& EI;
  SlotValues& q;         // right-hand side load per length
  SlotValues& w;         // the distributed load alone
  SlotValues& movement;  // soil movement along the direction
  SlotValues& previous;
  RecursionCoefficients& c;
  LateralDirectionResults& r;
  int connection;
  double spring;
  double head;   // head deflection
  double theta;  // head rotation, -dy/dx
  int PropertySection::*momentCurvatureSet;
};

/// The rows of the head: slots 1 and 2 zero, the head held at its deflection, and the
/// imaginary node above it from the connection.
void headRows(const NodeTable& t, Direction& d) {
  SlotValues& A = d.c.A;
  SlotValues& B = d.c.B;
  SlotValues& C = d.c.C;
  const double h = t.spacing;
  A[1] = A[2] = A[4] = 0.0;
  B[1] = B[2] = 0.0;
  C[1] = C[2] = C[4] = 0.0;
  B[4] = d.head;
  A[3] = 0.0;
  switch (d.connection) {
    case kPinnedHead:  // zero moment: y(3) - 2y(4) + y(5) = 0
      B[3] = 2.0 * d.head;
      C[3] = -1.0;
      break;
    case kFixedHead:  // head slope: (y(3) - y(5)) / 2h = theta
      B[3] = 2.0 * h * d.theta;
      C[3] = 1.0;
      break;
    default: {  // moment EI·y''(head) = SP·(theta - thetaPile)
      const double ei = d.EI[kHeadSlot];
      const double sp = d.spring;
      const double denominator = h * sp + 2.0 * ei;
      B[3] = (4.0 * ei * d.head + 2.0 * sp * h * h * d.theta) / denominator;
      C[3] = (h * sp - 2.0 * ei) / denominator;
      break;
    }
  }
}

/// Eliminates row m of R(m-1)y(m-2) + (-2R(m-1)-2R(m)+Qh²)y(m-1) + (R(m-1)+4R(m)+R(m+1)-2Qh²
/// +Es h⁴)y(m) + (-2R(m)-2R(m+1)+Qh²)y(m+1) + R(m+1)y(m+2) = h⁴q(m) downward from the head.
/// A zero pivot leaves its row zero.
inline void eliminateRow(const NodeTable& t, Direction& d, int m, double h2, double h4) {
  SlotValues& A = d.c.A;
  SlotValues& B = d.c.B;
  SlotValues& C = d.c.C;
  const SlotValues& R = d.EI;
  const double es = t.soilModulus[m];
  const double qh2 = t.axialForce[m] * h2;
  const double W = -2.0 * R[m - 1] - 2.0 * R[m] + qh2 + R[m - 1] * A[m - 2];
  const double X =
      R[m - 1] + 4.0 * R[m] + R[m + 1] - 2.0 * qh2 + es * h4 + W * A[m - 1] + R[m - 1] * C[m - 2];
  const double Z = qh2 - 2.0 * R[m] - 2.0 * R[m + 1];
  const double f = X == 0.0 ? 0.0 : -1.0 / X;
  A[m] = f * (Z + W * C[m - 1]);
  B[m] = f * (W * B[m - 1] + R[m - 1] * B[m - 2] - h4 * d.q[m]);
  C[m] = f * R[m + 1];
}

/// The two directions' eliminations side by side: each row waits on a division, and the two
/// chains are independent, so the processor overlaps them. Each direction's arithmetic is
/// exactly that of its own recursion.
void forwardRecursion(const NodeTable& t, Direction& y, Direction& z) {
  const double h = t.spacing;
  const double h2 = h * h;
  const double h4 = h2 * h2;
  const int n = t.nIncrements;
  for (int m = 5; m <= n + 5; ++m) {
    eliminateRow(t, y, m, h2, h4);
    eliminateRow(t, z, m, h2, h4);
  }
}

/// The two imaginary nodes below the tip from zero moment and zero shear (with the axial
/// term) at the tip.
void tipRows(const NodeTable& t, Direction& d) {
  const SlotValues& A = d.c.A;
  const SlotValues& B = d.c.B;
  const SlotValues& C = d.c.C;
  SlotValues& y = d.y;
  const int tip = t.nIncrements + 4;
  const double h = t.spacing;
  const double ei = d.EI[tip];
  const double F = (h * h * t.axialForce[tip] - 2.0 * ei) / ei;
  const double G = F + A[tip - 2];

  const double dm = A[tip - 1] - 2.0;
  const double Rr = C[tip - 1] + A[tip] * dm + 1.0;
  const double Sr = C[tip] * dm;
  const double Vr = B[tip - 1] + B[tip] * dm;

  const double O = G * (A[tip - 1] * A[tip] + C[tip - 1]) + C[tip - 2] * A[tip] - F;
  const double P = G * A[tip - 1] * C[tip] + C[tip - 2] * C[tip] - 1.0;
  const double U = B[tip - 2] + G * (B[tip - 1] + A[tip - 1] * B[tip]) + B[tip] * C[tip - 2];

  const double D = P * Rr - O * Sr;
  y[tip + 1] = 0.0;
  y[tip + 2] = 0.0;
  if (D != 0.0) {
    y[tip + 1] = (Sr * U - P * Vr) / D;
    y[tip + 2] = (O * Vr - Rr * U) / D;
  }
  y[tip + 3] = 0.0;
}

/// Every slot up to the head, both directions side by side.
void backSubstitution(const NodeTable& t, Direction& dy, Direction& dz) {
  const RecursionCoefficients& a = dy.c;
  const RecursionCoefficients& b = dz.c;
  SlotValues& y = dy.y;
  SlotValues& z = dz.y;
  for (int m = t.nIncrements + 4; m >= 1; --m) {
    y[m] = a.A[m] * y[m + 1] + a.B[m] + a.C[m] * y[m + 2];
    z[m] = b.A[m] * z[m + 1] + b.B[m] + b.C[m] * z[m + 2];
  }
}

/// Both directions of the pile for the current soil moduli, bending stiffnesses and loads.
void solveDirections(const NodeTable& t, Direction& y, Direction& z) {
  headRows(t, y);
  headRows(t, z);
  forwardRecursion(t, y, z);
  tipRows(t, y);
  tipRows(t, z);
  backSubstitution(t, y, z);
}

/// One direction alone (a pile of a plane row): the same rows, eliminated one after the other.
void solveDirection(const NodeTable& t, Direction& d) {
  headRows(t, d);
  const double h = t.spacing;
  const double h2 = h * h;
  const double h4 = h2 * h2;
  const int n = t.nIncrements;
  for (int m = 5; m <= n + 5; ++m) eliminateRow(t, d, m, h2, h4);
  tipRows(t, d);
  const RecursionCoefficients& c = d.c;
  SlotValues& y = d.y;
  for (int m = n + 4; m >= 1; --m) y[m] = c.A[m] * y[m + 1] + c.B[m] + c.C[m] * y[m + 2];
}

/// The directions of the pile being solved: y and z of a pile in space, y alone of a row.
struct DirectionSet {
  Direction* d;
  int count;  // 1 or 2
  Direction* begin() const { return d; }
  Direction* end() const { return d + count; }
};

void solveAll(const NodeTable& t, const DirectionSet& set) {
  if (set.count == 2) {
    solveDirections(t, set.d[0], set.d[1]);
  } else {
    solveDirection(t, set.d[0]);
  }
}

/// |y''| at slot m, zero for a straight segment.
double curvatureAt(const SlotValues& y, int m, double h) {
  const double phi = std::fabs((y[m + 1] - 2.0 * y[m] + y[m - 1]) / (h * h));
  return phi < kStraightCurvature ? 0.0 : phi;
}

/// The secant bending stiffness of every real node from the moment-curvature set of its
/// section; sections without a set keep their elastic stiffness. The imaginary slots above the
/// head and below the tip repeat the head's and the tip's, so that the head and tip rows
/// never mix the secant stiffness with the elastic one.
void updateBendingStiffness(LateralPileServices& s, const PileProperty& property, double axialForce,
                            Direction& d) {
  const AnalysisModel& m = s.model;
  const NodeTable& t = s.nodes;
  for (int k = 1; k <= t.nNodes(); ++k) {
    const int slot = nodeSlot(k);
    const int section = s.solver.section[slot];
    if (section < 1) continue;
    const int set = property.sections[section].*d.momentCurvatureSet;
    if (set < 1 || set > m.nMomentCurvatureSets || set > kMaxMomentCurvatureSets) continue;
    const double phi = curvatureAt(d.y, slot, t.spacing);
    const SecantStiffness r = secantBendingStiffness(m.momentCurvatureSets[set], phi, axialForce);
    if (!r.valid || !(r.stiffness > 0.0)) continue;  // a curve without stiffness keeps the last
    d.EI[slot] = r.stiffness;
    if (r.beyondCurve) s.solver.plasticHinge = true;
  }
  const int tip = nodeSlot(t.nNodes());
  for (int slot = 1; slot < kHeadSlot; ++slot) d.EI[slot] = d.EI[kHeadSlot];
  for (int slot = tip + 1; slot <= tip + 3; ++slot) d.EI[slot] = d.EI[tip];
}

bool converged(const NodeTable& t, const Direction& d, double tolerance) {
  for (int k = 1; k <= t.nNodes(); ++k) {
    const int slot = nodeSlot(k);
    if (!(std::fabs(d.y[slot] - d.previous[slot]) < tolerance)) return false;
  }
  return true;
}

/// Slope, moment, shear and soil reaction of one direction; returns the net lateral force.
double directionResults(const NodeTable& t, Direction& d) {
  const int n = t.nIncrements;
  const double h = t.spacing;
  const SlotValues& y = d.y;
  const SlotValues& Q = t.axialForce;
  LateralDirectionResults& r = d.r;
  for (int m = kHeadSlot; m <= n + 5; ++m) {
    r.slope[m] = (y[m + 1] - y[m - 1]) / (2.0 * h);
    r.moment[m] = -d.EI[m] * (y[m + 1] - 2.0 * y[m] + y[m - 1]) / (h * h);
  }
  r.shear[kHeadSlot] =
      r.slope[kHeadSlot] * Q[kHeadSlot] - (r.moment[kHeadSlot + 1] - r.moment[kHeadSlot]) / h;
  for (int m = kHeadSlot + 1; m <= n + 4; ++m) {
    r.shear[m] = r.slope[m] * Q[m] - (r.moment[m + 1] - r.moment[m - 1]) / (2.0 * h);
  }
  // The soil reaction and the distributed load integrated by the trapezoidal rule: the head
  // and the tip stand for half a spacing each. A full spacing at every node would add h*q/2 at
  // each end, a head force that no load on the pile produces.
  double force = 0.0;
  for (int k = 1; k <= n + 1; ++k) {
    const int m = nodeSlot(k);
    r.soilReaction[m] = t.soilModulus[m] * (y[m] - d.movement[m]);
    const double weight = (k == 1 || k == n + 1) ? 0.5 : 1.0;
    force += h * weight * (r.soilReaction[m] - d.w[m]);
  }
  return force;
}

/// |M·c / 2I|, zero for a section without a second moment of area.
double fibreStress(double moment, double depth, double inertia) {
  return inertia > 0.0 ? std::fabs(moment * depth / (2.0 * inertia)) : 0.0;
}

/// Bending and total stress and the capacity ratios at every real node.
void stressesAndRatios(LateralPileServices& s, const PileProperty& property, int propertyNumber) {
  const AnalysisModel& m = s.model;
  const NodeTable& t = s.nodes;
  LateralPileSolver& solver = s.solver;
  LateralPileResults& r = solver.results;
  const double bendingRf = m.current.bendingReductionFactor;
  const double shearRf = m.current.shearReductionFactor;
  for (int k = 1; k <= t.nNodes(); ++k) {
    const int slot = nodeSlot(k);
    const int section = solver.section[slot];
    if (section < 1) continue;
    const int cross = property.sections[section].crossSection;
    if (cross < 1 || cross > kMaxCrossSections) continue;
    const double f = solver.sectionFraction[slot];
    const SectionWorkingValues& v = s.sections.sections[propertyNumber][section];
    const PileSection& c = m.crossSections[cross];
    const double I1 = along(v.top.Iz, v.bottom.Iz, f);
    const double I2 = along(v.top.Iy, v.bottom.Iy, f);
    const double My = r.y.moment[slot];
    const double Mz = r.z.moment[slot];
    double bending;
    if (c.type <= 1) {
      const double D = along(v.top.diameter, v.bottom.diameter, f);
      const double sy = fibreStress(My, D, I1);
      const double sz = fibreStress(Mz, D, I2);
      bending = std::sqrt(sy * sy + sz * sz);
    } else {
      const double depth =
          along(c.values[kExternalDepth], c.values[kExternalDepth + kBottomValues], f);
      const double width =
          along(c.values[kExternalWidth], c.values[kExternalWidth + kBottomValues], f);
      bending = fibreStress(My, depth, I1) + fibreStress(Mz, width, I2);
    }
    const double area = along(v.top.area, v.bottom.area, f);
    r.bendingStress[slot] = bending;
    r.totalStress[slot] = (area > 0.0 ? std::fabs(t.axialForce[slot]) / area : 0.0) + bending;

    const double Mn = along(v.top.Mn, v.bottom.Mn, f);
    const double Vn = along(v.top.Vn, v.bottom.Vn, f);
    const double Vy = r.y.shear[slot];
    const double Vz = r.z.shear[slot];
    r.momentCapacityRatio[slot] = Mn > kCapacityFloor && Mn * bendingRf > kCapacityFloor
                                      ? std::sqrt(My * My + Mz * Mz) / (Mn * bendingRf)
                                      : 0.0;
    r.shearCapacityRatio[slot] = Vn > kCapacityFloor && Vn * shearRf > kCapacityFloor
                                     ? std::sqrt(Vy * Vy + Vz * Vz) / (Vn * shearRf)
                                     : 0.0;
  }
}

void clearDirection(RecursionCoefficients& c) {
  c.A.fill(0.0);
  c.B.fill(0.0);
  c.C.fill(0.0);
}

void clearResults(LateralPileResults& r) {
  for (LateralDirectionResults* d : {&r.y, &r.z}) {
    d->slope.fill(0.0);
    d->moment.fill(0.0);
    d->shear.fill(0.0);
    d->soilReaction.fill(0.0);
  }
  r.bendingStress.fill(0.0);
  r.totalStress.fill(0.0);
  r.momentCapacityRatio.fill(0.0);
  r.shearCapacityRatio.fill(0.0);
  r.lateralForceY = r.lateralForceZ = r.headMomentY = r.headMomentZ = 0.0;
}

/// Zeroes the working arrays and lays out the pile: node coordinates and widths, bending
/// stiffness and axial force at every slot, distributed loads and soil movement at the nodes.
/// A pile without bending stiffness somewhere cannot be solved: 107.
ErrorCode setUp(LateralPileServices& s, const LateralPileInput& in, const PileTableRow& pile,
                const PileProperty& property, int n) {
  const AnalysisModel& m = s.model;
  NodeTable& t = s.nodes;
  LateralPileSolver& solver = s.solver;
  const double h = property.length / n;
  t.nIncrements = n;
  t.spacing = h;
  for (SlotValues* a :
       {&t.deflectionY, &t.deflectionZ, &t.loadY, &t.loadZ, &t.distributedLoadY,
        &t.distributedLoadZ, &t.pyDeflection, &t.soilMovementY, &t.soilMovementZ, &t.soilModulus,
        &t.soilReaction, &t.movementLoad, &solver.previousY, &solver.previousZ}) {
    a->fill(0.0);
  }
  clearDirection(solver.coefficientsY);
  clearDirection(solver.coefficientsZ);
  clearResults(solver.results);
  solver.results.axialForce = in.axialForce;
  solver.results.torque = in.torque;
  solver.plasticHinge = false;
  solver.section.fill(0);
  solver.sectionFraction.fill(0.0);

  const int propertyNumber = pile.property;
  const bool varied = axialLoadVariationOn(m) && pile.lsCurve <= 0 &&
                      in.axialForceDistribution != nullptr;
  const int tip = nodeSlot(n + 1);
  for (int slot = 1; slot <= n + 7; ++slot) {
    const int k = slot - 3 < 1 ? 1 : (slot - 3 > n + 1 ? n + 1 : slot - 3);
    const SectionPosition at = locateSection(property, (k - 1) * h);
    solver.section[slot] = at.section;
    solver.sectionFraction[slot] = at.fraction;
    const SectionBendingStiffness ei = bendingStiffnessAt(s.sections, propertyNumber, at);
    const double eiY = ei.eiY;
    const double eiZ = ei.eiZ;
    double width = 0.0;
    if (at.section >= 1) {
      const SectionWorkingValues& v = s.sections.sections[propertyNumber][at.section];
      width = along(v.top.diameter, v.bottom.diameter, at.fraction);
    }
    if (!(eiY > 0.0) || !(eiZ > 0.0)) {
      setErrorDetail("BENDING RIGIDITY EI, PILE PROPERTY " + std::to_string(propertyNumber));
      return kZeroPileRigidity;
    }
    t.bendingStiffnessY[slot] = eiY;
    t.bendingStiffnessZ[slot] = eiZ;
    t.width[slot] = width;
    double axial = in.axialForce;
    if (varied) {
      const SlotValues& Q = *in.axialForceDistribution;
      axial = slot <= kHeadSlot ? Q[kHeadSlot] : (slot >= tip ? Q[tip] : Q[slot]);
    }
    t.axialForce[slot] = axial;
  }
  // Node coordinates step down from the head as the pile-length check lays them out, so that
  // the layer node ranges it found hold for the same values.
  t.x[nodeSlot(1)] = pile.x;
  for (int k = 2; k <= n + 1; ++k) t.x[nodeSlot(k)] = t.x[nodeSlot(k - 1)] + h;

  for (int k = 1; k <= n + 1; ++k) {
    const int slot = nodeSlot(k);
    if (in.distributedLoadY != nullptr) t.distributedLoadY[slot] = (*in.distributedLoadY)[k];
    if (in.distributedLoadZ != nullptr) t.distributedLoadZ[slot] = (*in.distributedLoadZ)[k];
    t.loadY[slot] = t.distributedLoadY[slot];
    t.loadZ[slot] = t.distributedLoadZ[slot];
  }

  if (m.control.soilMovementOn == 1 && m.soilMovement.nPoints >= 1) {
    // The table gives the movement along global Y and Z; the pile takes its lateral parts.
    const double ca = std::cos(pile.alpha);
    const double sa = std::sin(pile.alpha);
    const double sb = std::sin(pile.beta);
    for (int k = 1; k <= n + 1; ++k) {
      const int slot = nodeSlot(k);
      double alongY;
      double alongZ;
      soilMovementAt(m.soilMovement, t.x[slot], alongY, alongZ);
      t.soilMovementY[slot] = sb * (ca * alongY + sa * alongZ);
      t.soilMovementZ[slot] = -sa * alongY + ca * alongZ;
    }
  }
  return kOk;
}

/// The p-y node cache on for the secant evaluations of one lateral pile analysis, and off
/// again however the analysis returns.
struct NodeCacheScope {
  PyEvaluationContext& context;
  explicit NodeCacheScope(PyEvaluation& e) : context(e.context) { beginNodeCache(e); }
  ~NodeCacheScope() { endNodeCache(context); }
  NodeCacheScope(const NodeCacheScope&) = delete;
  NodeCacheScope& operator=(const NodeCacheScope&) = delete;
};

ErrorCode outOfRange(const char* what, int number) {
  setErrorDetail(std::string(what) + " " + std::to_string(number));
  return kRangeError;
}

/// The pile row `g` and its property, checked; the property through `property`.
ErrorCode pileAndProperty(const LateralPileServices& s, int g, const PileProperty*& property) {
  if (g < 1 || g > s.piles.NPILES + 1 || g > kMaxPileTableRows) return outOfRange("PILE GROUP", g);
  const int propertyNumber = s.piles[g].property;
  if (propertyNumber < 1 || propertyNumber > kMaxPileProperties) {
    return outOfRange("PILE PROPERTY", propertyNumber);
  }
  property = &s.model.pileProperties[propertyNumber];
  const int n = property->increments;
  if (n < 1 || n > kMaxIncrements || !(property->length > 0.0)) {
    return outOfRange("INCREMENTS OR LENGTH OF PILE PROPERTY", propertyNumber);
  }
  return kOk;
}

/// Points the p-y evaluation at pile row `g` for an analysis.
void evaluateForPile(LateralPileServices& s, const PileTableRow& pile, int g) {
  const AnalysisModel& m = s.model;
  PyEvaluationContext& ctx = s.pyContext;
  ctx.mode = PyOutputMode::Analysis;
  ctx.useCapWidth = false;
  // The floor that criteria change carries from one iteration to the next within this pile,
  // never from the pile evaluated before it.
  ctx.deflectionFloor = kInitialDeflectionFloor;
  const bool factorRow = g <= kMaxPileGroups;
  ctx.group = {g,
               pile.property,
               pile.x,
               pile.ground,
               pile.depthFactorSet,
               factorRow ? m.pileFactors[kPMultiplierY][g] : 1.0,
               factorRow ? m.pileFactors[kYMultiplierY][g] : 1.0,
               pile.pyCurveSet};
  ctx.curvesShort = false;
}

/// Solves the directions on secant soil moduli until the deflections settle, starting from the
/// moduli in the node table. Returns 0 with `closed` false for an iteration that did not close
/// (warning written, failure flag set) or input curves that stop above a node.
ErrorCode iterate(LateralPileServices& s, PyEvaluation& e, const PileTableRow& pile,
                  const PileProperty& property, double axialForce, int g,
                  const DirectionSet& directions, bool& closed) {
  closed = false;
  AnalysisModel& m = s.model;
  NodeTable& t = s.nodes;
  LateralPileSolver& solver = s.solver;
  const int n = t.nIncrements;
  const bool nonlinearBending = m.control.nonlinearBendingOn == 1 && m.nMomentCurvatureSets >= 1;
  const bool movementOn = m.control.soilMovementOn == 1 && m.soilMovement.nPoints >= 1;
  const double tolerance = m.current.pileDeflectionTolerance;

  solver.iterations = 1;
  for (;;) {
    for (Direction& d : directions) {
      for (int k = 1; k <= n + 1; ++k) d.previous[nodeSlot(k)] = d.y[nodeSlot(k)];
    }
    solveAll(t, directions);
    if (nonlinearBending) {
      solver.plasticHinge = false;
      for (Direction& d : directions) updateBendingStiffness(s, property, axialForce, d);
    }
    bool settled = solver.iterations != 1;
    for (const Direction& d : directions) settled = settled && converged(t, d, tolerance);
    if (settled) break;
    ++solver.iterations;
    if (solver.iterations > m.current.maxPileIterations) {
      const char* layout =
          "(/,/,5X,'** WARNING **  ','NO CLOSURE OF A LLP AFTER ',I5,2X,'ITERATIONS',10X,"
          "'PILE GROUP',I5)";
      if (s.printMode != LateralPrintMode::Silent) {
        writeRecord(kReport, layout, m.current.maxPileIterations, g);
        writeRecord(kStatusFile, layout, m.current.maxPileIterations, g);
        noteWarning(WarningKind::NonClosure, g, "NO CLOSURE OF A LLP");
      }
      s.pileFailureFlag = 1;
      return kOk;
    }

    // Two directions share the moduli of their resultant deflection; one direction hands its
    // signed deflection relative to the soil, so that the curve is read at |y - ys| and the
    // reaction opposes y - ys.
    for (int k = 1; k <= n + 1; ++k) {
      const int slot = nodeSlot(k);
      const double y = directions.d[0].y[slot];
      if (directions.count == 2) {
        const double z = directions.d[1].y[slot];
        t.pyDeflection[slot] = std::sqrt(y * y + z * z);
      } else {
        t.pyDeflection[slot] = y - directions.d[0].movement[slot];
      }
      t.soilModulus[slot] = 0.0;
    }
    if (ErrorCode rc = s.soilModuli(e, pile, SoilModuliStage::Secant); rc != kOk) return rc;
    // Input curves that stop above a node: the pile counts as one that did not converge.
    if (s.pyContext.curvesShort) {
      s.pileFailureFlag = 1;
      return kOk;
    }
    if (movementOn) {
      for (Direction& d : directions) {
        for (int k = 1; k <= n + 1; ++k) {
          const int slot = nodeSlot(k);
          d.q[slot] = t.soilModulus[slot] * d.movement[slot] + d.w[slot];
        }
      }
    }
  }
  closed = true;
  return kOk;
}

/// Slope, moment, shear, soil reaction, stresses and ratios of the converged solution; the
/// plastic hinge line in the reporting pass.
void finish(LateralPileServices& s, const PileProperty& property, int propertyNumber, int g,
            const DirectionSet& directions) {
  LateralPileResults& r = s.solver.results;
  r.lateralForceY = directionResults(s.nodes, directions.d[0]);
  r.headMomentY = r.y.moment[kHeadSlot];
  if (directions.count == 2) {
    r.lateralForceZ = directionResults(s.nodes, directions.d[1]);
    r.headMomentZ = r.z.moment[kHeadSlot];
  }
  stressesAndRatios(s, property, propertyNumber);
  if (s.printMode == LateralPrintMode::Reporting && s.solver.plasticHinge) {
    writeRecord(kReport, "(/,10X,'PLASTIC HINGE IS FORMED IN GROUP',I5)", g);
    noteWarning(WarningKind::PlasticHinge, g, "PLASTIC HINGE IS FORMED");
  }
}

Direction directionY(NodeTable& t, LateralPileSolver& solver, const PileTableRow& pile,
                     double head, double theta, SlotValues& movement) {
  return {t.deflectionY, t.bendingStiffnessY, t.loadY,    t.distributedLoadY,
          movement,      solver.previousY,    solver.coefficientsY, solver.results.y,
          pile.connectY, pile.springY,        head,       theta,
          &PropertySection::nlEISetY};
}

/// A call after its set-up: the first soil moduli, the iteration on the secant moduli and the
/// results; `closed` false when the pile did not close. A pile in space starts from moduli
/// that need no evaluation of the layers, so its node cache serves the iteration only; a row
/// starts from an evaluation at the deflections in `pyDeflection`, which fills the cache.
ErrorCode solvePile(LateralPileServices& s, const PileTableRow& pile, const PileProperty& property,
                    int g, double axialForce, const DirectionSet& directions, bool& closed) {
  closed = false;
  evaluateForPile(s, pile, g);
  PyEvaluation e{s.model, s.profile, s.pyContext, s.equivalentDepths, s.nodes};
  const bool row = directions.count == 1;
  std::optional<NodeCacheScope> cacheScope;
  if (row) cacheScope.emplace(e);
  const SoilModuliStage first = row ? SoilModuliStage::StraightLine : SoilModuliStage::Initial;
  if (ErrorCode rc = s.soilModuli(e, pile, first); rc != kOk) return rc;
  if (s.pyContext.curvesShort) {
    s.pileFailureFlag = 1;
    return kOk;
  }
  if (!row) cacheScope.emplace(e);
  if (ErrorCode rc = iterate(s, e, pile, property, axialForce, g, directions, closed); rc != kOk) {
    return rc;
  }
  if (closed) finish(s, property, pile.property, g, directions);
  return kOk;
}

}  // namespace

SectionBendingStiffness sectionBendingStiffness(const SectionProperties& sections,
                                                const PileProperty& property, int propertyNumber,
                                                double s) {
  return bendingStiffnessAt(sections, propertyNumber, locateSection(property, s));
}

ErrorCode pyCurveModuli(PyEvaluation& e, const PileTableRow& pile, SoilModuliStage stage) {
  NodeTable& t = e.nodes;
  const int nNodes = t.nNodes();
  if (e.model.control.userPyCurvesOn == 1 && pile.pyCurveSet > 0) {
    if (stage == SoilModuliStage::StraightLine) {
      // A row on input curves starts from a modulus that grows with the distance below the
      // head, without an evaluation; its first solution starts the iteration on the curves.
      for (int k = 1; k <= nNodes; ++k) {
        t.soilModulus[nodeSlot(k)] = (k - 1) * t.spacing;
        t.soilReaction[nodeSlot(k)] = 0.0;
      }
      return kOk;
    }
    if (stage == SoilModuliStage::Initial) {
      for (int k = 1; k <= nNodes; ++k) t.pyDeflection[nodeSlot(k)] = 0.0;
    }
    evaluateInputCurves(e, pile.pyCurveSet);
    return kOk;
  }
  if (stage != SoilModuliStage::Initial) return evaluateLayerCurves(e);

  // Before any deflection: the subgrade modulus times the depth below the pile's ground.
  const SoilProfile& p = e.profile;
  const double ground = pile.x + pile.ground;
  for (int k = 1; k <= nNodes; ++k) {
    const int slot = nodeSlot(k);
    const double x = t.x[slot];
    double es = 0.0;
    if (p.nLayers >= 1 && x >= p.layerTop[1] && x > ground) {
      es = subgradeModulusOrDefaultAt(p, x, e.model.control.unitsCode) * (x - ground);
    }
    t.soilModulus[slot] = es;
    t.soilReaction[slot] = 0.0;
  }
  return kOk;
}

ErrorCode analyseLateralPile(LateralPileServices& s, const LateralPileInput& in,
                             LateralPileForces& out) {
  out = {0.0, 0.0, 0.0, 0.0};
  NodeTable& t = s.nodes;
  LateralPileSolver& solver = s.solver;
  solver.iterations = 0;

  const int g = in.group;
  const PileProperty* property = nullptr;
  if (ErrorCode rc = pileAndProperty(s, g, property); rc != kOk) return rc;
  const PileTableRow& pile = s.piles[g];
  if (ErrorCode rc = setUp(s, in, pile, *property, property->increments); rc != kOk) return rc;

  Direction directions[2] = {
      directionY(t, solver, pile, in.yHead, in.thetaY, t.soilMovementY),
      {t.deflectionZ, t.bendingStiffnessZ, t.loadZ, t.distributedLoadZ, t.soilMovementZ,
       solver.previousZ, solver.coefficientsZ, solver.results.z, pile.connectZ, pile.springZ,
       in.zHead, in.thetaZ, &PropertySection::nlEISetZ},
  };
  bool closed = false;
  if (ErrorCode rc = solvePile(s, pile, *property, g, in.axialForce, {directions, 2}, closed);
      rc != kOk || !closed) {
    return rc;
  }
  const LateralPileResults& r = solver.results;
  out = {r.lateralForceY, r.lateralForceZ, r.headMomentY, r.headMomentZ};
  return kOk;
}

ErrorCode analyseLateralRow(LateralPileServices& s, const LateralRowInput& in,
                            LateralRowForces& out) {
  out = {0.0, 0.0};
  const AnalysisModel& m = s.model;
  NodeTable& t = s.nodes;
  LateralPileSolver& solver = s.solver;
  solver.iterations = 0;

  const int g = in.row;
  const PileProperty* property = nullptr;
  if (ErrorCode rc = pileAndProperty(s, g, property); rc != kOk) return rc;
  const PileTableRow& pile = s.piles[g];
  const int n = property->increments;
  // A rotation phi about local z turns the pile axis x toward y: dy/dx = phi at the head, and
  // the solver's head rotation is -dy/dx.
  const double theta = -in.rotation;
  const LateralPileInput asPile{g,   in.deflection, theta, 0.0, 0.0, in.axialForce, 0.0,
                                in.distributedLoad, nullptr, in.axialForceDistribution};
  if (ErrorCode rc = setUp(s, asPile, pile, *property, n); rc != kOk) return rc;

  // The row's soil movement: the part of the soil's horizontal movement along the row's
  // lateral axis, signed. The evaluation is handed deflections relative to it and sees no
  // movement of its own.
  solver.rowMovement.fill(0.0);
  if (m.control.soilMovementOn == 1 && m.soilMovement.nPoints >= 1) {
    const double c = std::cos(pile.planeSlope);
    for (int k = 1; k <= n + 1; ++k) {
      const int slot = nodeSlot(k);
      double alongY;
      double alongZ;
      soilMovementAt(m.soilMovement, t.x[slot], alongY, alongZ);
      solver.rowMovement[slot] = c * alongY;
    }
  }
  t.soilMovementY.fill(0.0);
  t.soilMovementZ.fill(0.0);

  // The first moduli at a straight line from the head deflection down to nothing at the tip.
  for (int k = 1; k <= n; ++k) {
    t.pyDeflection[nodeSlot(k)] = in.deflection * (1.0 - static_cast<double>(k - 1) / n);
  }
  t.pyDeflection[nodeSlot(n + 1)] = 0.0;

  Direction lateral = directionY(t, solver, pile, in.deflection, theta, solver.rowMovement);
  bool closed = false;
  if (ErrorCode rc = solvePile(s, pile, *property, g, in.axialForce, {&lateral, 1}, closed);
      rc != kOk || !closed) {
    return rc;
  }
  out = {solver.results.lateralForceY, solver.results.headMomentY};
  return kOk;
}

}  // namespace tavro
