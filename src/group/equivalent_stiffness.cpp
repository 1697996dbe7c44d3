#include "group/equivalent_stiffness.h"

#include <algorithm>
#include <tuple>

#include "pile/lateral_pile.h"

namespace tavro {
namespace {

/// Sets entry (i, j) of the upper triangle and its mirror.
void setSymmetric(Matrix12& k, int i, int j, double v) {
  k(i, j) = v;
  k(j, i) = v;
}

void addSymmetric(Matrix12& k, int i, int j, double v) {
  k(i, j) += v;
  if (i != j) k(j, i) += v;
}

/// The element of one node's N freedoms and the stiffness condensed onto it, row-major.
template <int N>
using NodeMatrix = std::array<double, N * N>;

/// The stiffness of the upper node once the lower node's N freedoms are eliminated in order,
/// without pivoting: K22 - K21·K11⁻¹·K12. A zero pivot gives no stiffness at all. `k` is the
/// 2N × 2N element, row-major, the lower node first.
template <int N>
NodeMatrix<N> condenseOntoUpperNode(std::array<double, 4 * N * N> k) {
  constexpr int M = 2 * N;
  NodeMatrix<N> s{};
  for (int p = 0; p < N; ++p) {
    const double pivot = k[p * M + p];
    if (pivot == 0.0) return s;
    for (int i = p + 1; i < M; ++i) {
      const double f = k[i * M + p] / pivot;
      if (f == 0.0) continue;
      for (int j = p + 1; j < M; ++j) k[i * M + j] -= f * k[p * M + j];
    }
  }
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j < N; ++j) s[i * N + j] = k[(i + N) * M + j + N];
  }
  return s;
}

Matrix6 condenseOntoUpperNode(const Matrix12& k) {
  const NodeMatrix<6> c = condenseOntoUpperNode<6>(k.a);
  Matrix6 s{};
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) element(s, i, j) = c[(i - 1) * 6 + j - 1];
  }
  return s;
}

/// The head rotation `rotation` of an n × n head stiffness (`at(i, j)` its entries), with
/// `lateral` the deflection it turns with, for a head connected as `connection` with the
/// rotational spring `spring`.
/// False when a released rotation had no stiffness left to condense (after a zero pivot
/// below it): the freedom is then left without stiffness.
template <class At>
bool connectHead(At at, int n, int connection, double spring, int rotation, int lateral) {
  if (connection == kFixedHead) return true;
  if (connection == kPinnedHead || spring == 0.0) {
    // The rotation carries no moment: it is condensed out. A head without any rotational
    // stiffness left has nothing to condense.
    const double srr = at(rotation, rotation);
    const bool condensed = srr != 0.0;
    if (condensed) {
      for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
          if (i == rotation || j == rotation) continue;
          at(i, j) -= at(i, rotation) * at(rotation, j) / srr;
        }
      }
    }
    for (int i = 1; i <= n; ++i) at(i, rotation) = at(rotation, i) = 0.0;
    return condensed;
  }
  // The head spring in series with the pile head.
  const double c = at(rotation, rotation) / spring + 1.0;
  at(lateral, lateral) -= at(lateral, rotation) * at(rotation, lateral) / (c * spring);
  at(lateral, rotation) /= c;
  at(rotation, lateral) /= c;
  at(rotation, rotation) /= c;
  return true;
}

}  // namespace

Matrix12 beamElementStiffness(double L, double eiY, double eiZ, double P, bool withAxialForce) {
  Matrix12 k;
  const double L2 = L * L;
  const double L3 = L2 * L;
  // Axial and torsion, with EA = GJ = 1.
  setSymmetric(k, 1, 1, 1.0 / L);
  setSymmetric(k, 1, 7, -1.0 / L);
  setSymmetric(k, 7, 7, 1.0 / L);
  setSymmetric(k, 4, 4, 1.0 / L);
  setSymmetric(k, 4, 10, -1.0 / L);
  setSymmetric(k, 10, 10, 1.0 / L);
  // Deflection y with the rotations about z.
  setSymmetric(k, 2, 2, 12.0 * eiY / L3);
  setSymmetric(k, 2, 6, -6.0 * eiY / L2);
  setSymmetric(k, 2, 8, -12.0 * eiY / L3);
  setSymmetric(k, 2, 12, -6.0 * eiY / L2);
  setSymmetric(k, 6, 6, 4.0 * eiY / L);
  setSymmetric(k, 6, 8, 6.0 * eiY / L2);
  setSymmetric(k, 6, 12, 2.0 * eiY / L);
  setSymmetric(k, 8, 8, 12.0 * eiY / L3);
  setSymmetric(k, 8, 12, 6.0 * eiY / L2);
  setSymmetric(k, 12, 12, 4.0 * eiY / L);
  // Deflection z with the rotations about y.
  setSymmetric(k, 3, 3, 12.0 * eiZ / L3);
  setSymmetric(k, 3, 5, 6.0 * eiZ / L2);
  setSymmetric(k, 3, 9, -12.0 * eiZ / L3);
  setSymmetric(k, 3, 11, 6.0 * eiZ / L2);
  setSymmetric(k, 5, 5, 4.0 * eiZ / L);
  setSymmetric(k, 5, 9, -6.0 * eiZ / L2);
  setSymmetric(k, 5, 11, 2.0 * eiZ / L);
  setSymmetric(k, 9, 9, 12.0 * eiZ / L3);
  setSymmetric(k, 9, 11, -6.0 * eiZ / L2);
  setSymmetric(k, 11, 11, 4.0 * eiZ / L);
  if (!withAxialForce) return k;

  // The geometric stiffness of the axial force, g = -P/L.
  const double g = -P / L;
  const double r = L / 10.0 * g;
  const double d = 2.0 * L2 / 15.0 * g;
  const double c = -L2 / 30.0 * g;
  const std::tuple<int, int, double> terms[] = {
      {2, 2, g},  {2, 6, -r}, {2, 8, -g}, {2, 12, -r}, {6, 6, d},  {6, 8, r},  {6, 12, c},
      {8, 8, g},  {8, 12, r}, {12, 12, d}, {3, 3, g},  {3, 5, r},  {3, 9, -g}, {3, 11, r},
      {5, 5, d},  {5, 9, -r}, {5, 11, c}, {9, 9, g},   {9, 11, -r}, {11, 11, d}};
  for (const auto& [i, j, v] : terms) addSymmetric(k, i, j, v);
  return k;
}

double nodeSpringOf(double ratioY, double ratioZ, double h, int k, int nNodes) {
  const double weight = (k == 1 || k == nNodes) ? 0.5 : 1.0;
  return std::max(ratioY, ratioZ) * h * weight;
}

Matrix6 linearPileHeadStiffness(const PileBeam& beam, const PileTableRow& pile,
                                bool withAxialForce, bool* releasedWithoutStiffness) {
  const int n = beam.nIncrements;
  const double h = beam.spacing;
  Matrix6 s{};
  for (int e = n; e >= 1; --e) {
    const double eiY = 0.5 * (beam.eiY[e] + beam.eiY[e + 1]);
    const double eiZ = 0.5 * (beam.eiZ[e] + beam.eiZ[e + 1]);
    Matrix12 k = beamElementStiffness(h, eiY, eiZ, beam.headAxialForce, withAxialForce);
    for (int i = 1; i <= 6; ++i) {
      for (int j = 1; j <= 6; ++j) k(i, j) += element(s, i, j);
    }
    if (e == n) {
      k(2, 2) += beam.nodeSpring[n + 1];
      k(3, 3) += beam.nodeSpring[n + 1];
    }
    k(8, 8) += beam.nodeSpring[e];
    k(9, 9) += beam.nodeSpring[e];
    s = condenseOntoUpperNode(k);
  }
  const auto at = [&s](int i, int j) -> double& { return element(s, i, j); };
  const bool y = connectHead(at, 6, pile.connectY, pile.springY, 6, 2);
  const bool z = connectHead(at, 6, pile.connectZ, pile.springZ, 5, 3);
  if (releasedWithoutStiffness != nullptr) *releasedWithoutStiffness = !(y && z);
  element(s, 1, 1) = beam.axialStiffness;
  element(s, 4, 4) = beam.torsionalStiffness;
  return s;
}

Matrix6 stiffnessAtOrigin(const PileTransformation& t, const Matrix6& S) {
  Matrix6 a{};
  Matrix6 b{};
  multiply6(a.data(), S.data(), t.globalToLocal.data(), 6);    // S·T
  multiply6(b.data(), a.data(), t.originToHead.data(), 6);     // S·T·H
  multiply6(a.data(), t.localToGlobal.data(), b.data(), 6);    // Tᵀ·S·T·H
  multiply6(b.data(), t.headToOrigin.data(), a.data(), 6);     // Hᵀ·Tᵀ·S·T·H
  return b;
}

}  // namespace tavro

namespace tavro {

Matrix3 linearRowHeadStiffness(const PileBeam& beam, int connection, double spring,
                               bool withAxialForce, bool* releasedWithoutStiffness) {
  // The plane of deflection y: axial, lateral y and rotation about z of each node.
  constexpr int kPlane[6] = {1, 2, 6, 7, 8, 12};
  const int n = beam.nIncrements;
  const double h = beam.spacing;
  Matrix3 s{};
  for (int e = n; e >= 1; --e) {
    const double ei = 0.5 * (beam.eiY[e] + beam.eiY[e + 1]);
    const Matrix12 full = beamElementStiffness(h, ei, ei, beam.headAxialForce, withAxialForce);
    std::array<double, 36> k{};
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) k[i * 6 + j] = full(kPlane[i], kPlane[j]);
    }
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) k[i * 6 + j] += s[i * 3 + j];
    }
    if (e == n) k[1 * 6 + 1] += beam.nodeSpring[n + 1];
    k[4 * 6 + 4] += beam.nodeSpring[e];
    s = condenseOntoUpperNode<3>(k);
  }
  const bool connected = connectHead(
      [&s](int i, int j) -> double& { return s[(i - 1) * 3 + j - 1]; }, 3, connection, spring,
      3, 2);
  if (releasedWithoutStiffness != nullptr) *releasedWithoutStiffness = !connected;
  s[0] = beam.axialStiffness;
  return s;
}

Matrix3 rowStiffnessAtOrigin(const Matrix3& T, double multiplicity, const Matrix3& S) {
  Matrix3 k{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double sum = 0.0;
      for (int p = 0; p < 3; ++p) {
        for (int q = 0; q < 3; ++q) sum += T[p * 3 + i] * S[p * 3 + q] * T[q * 3 + j];
      }
      k[i * 3 + j] = multiplicity * sum;
    }
  }
  return k;
}

}  // namespace tavro
