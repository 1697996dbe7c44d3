#include "plate/frontal_solver.h"

#include <cmath>
#include <string>

#include "io/channels.h"

namespace tavro {
namespace {

// A pivot at most this share of the diagonal terms that built it marks a singular system.
constexpr double kSingularShare = 1e-12;

ErrorCode zeroPivot(int listing, int freedom, double pivot) {
  writeRecord(listing,
              "(' ',3X,'NEGATIVE OR ZERO PIVOT ENCOUNTERED FOR VARIABLE NO. ',I4,' OF VALUE ',"
              "E17.6)",
              freedom + 1, pivot);
  setErrorDetail("FLEXIBLE CAP: SINGULAR SYSTEM AT NODE " +
                 std::to_string(freedom / kPlateFreedoms + 1) + ", FREEDOM " +
                 std::to_string(freedom % kPlateFreedoms + 1));
  return kFlexibleCapModelError;
}

// The slot that freedom `g` holds in the front, taking the next one at its first appearance
// (-1 when the front is full: the model's appearances were not marked). The slots in use are
// always 0 .. size - 1.
int slotFor(FrontalWork& w, std::size_t& size, int g) {
  int& slot = w.freedomSlot[static_cast<std::size_t>(g)];
  if (slot >= 0) return slot;
  if (size == w.slotFreedom.size()) return -1;
  slot = static_cast<int>(size);
  w.slotFreedom[size++] = g;
  return slot;
}

}  // namespace

std::vector<bool> restrainedFreedoms(const PlateModel& m) {
  std::vector<bool> held(static_cast<std::size_t>(kPlateFreedoms * m.control.NPOIN), false);
  for (const PlateRestraint& r : m.restraints) {
    if (r.node < 1 || r.node > m.control.NPOIN) continue;
    for (int a = 0; a < kPlateFreedoms; ++a) {
      if (r.codes[static_cast<std::size_t>(a)] == 1) {
        held[static_cast<std::size_t>(kPlateFreedoms * (r.node - 1) + a)] = true;
      }
    }
  }
  return held;
}

ErrorCode frontalSolve(const PlateModel& m, const std::vector<bool>& restrained,
                       const ElementSource& source, int listing, FrontalWork& w,
                       FrontalResult& out) {
  const std::size_t freedoms = static_cast<std::size_t>(kPlateFreedoms * m.control.NPOIN);
  const std::size_t width = static_cast<std::size_t>(m.maxFrontWidth);
  w.front.assign(width * width, 0.0);
  w.frontRhs.assign(width, 0.0);
  w.frontScale.assign(width, 0.0);
  w.slotFreedom.assign(width, -1);
  w.freedomSlot.assign(freedoms, -1);
  w.eqFreedom.clear();
  w.eqRestrained.clear();
  w.eqRhs.clear();
  w.eqStart.assign(1, 0);
  w.eqCoefficient.clear();
  w.eqColumn.clear();
  out.solution.assign(freedoms, 0.0);
  out.reactions.assign(freedoms, 0.0);
  out.residual.assign(freedoms, 0.0);
  auto A = [&](std::size_t i, std::size_t j) -> double& { return w.front[i * width + j]; };

  ElementSystem s;
  std::array<int, kMaxElementFreedoms> slots{};
  std::size_t size = 0;  // slots in use
  for (int e = 1; e <= m.control.NELEM; ++e) {
    if (const ErrorCode rc = source(e, s); rc != kOk) return rc;
    const PlateElement& el = m.elements[static_cast<std::size_t>(e)];
    for (int i = 0; i < s.size; ++i) {
      const int g = kPlateFreedoms * (el.nodes[static_cast<std::size_t>(i / kPlateFreedoms)] - 1) +
                    i % kPlateFreedoms;
      slots[static_cast<std::size_t>(i)] = slotFor(w, size, g);
      if (slots[static_cast<std::size_t>(i)] < 0) {
        setErrorDetail("FLEXIBLE CAP: THE FRONT IS WIDER THAN ITS COUNT");
        return kInternalError;
      }
      out.residual[static_cast<std::size_t>(g)] += s.r[static_cast<std::size_t>(i)];
    }
    for (int i = 0; i < s.size; ++i) {
      const std::size_t si = static_cast<std::size_t>(slots[static_cast<std::size_t>(i)]);
      w.frontRhs[si] += s.r[static_cast<std::size_t>(i)];
      w.frontScale[si] += std::fabs(s.k(i, i));
      for (int j = 0; j < s.size; ++j) {
        A(si, static_cast<std::size_t>(slots[static_cast<std::size_t>(j)])) += s.k(i, j);
      }
    }
    // Eliminate the freedoms of the nodes that appear here for the last time.
    for (int n = 0; n < m.control.NNODE; ++n) {
      if (!el.last[static_cast<std::size_t>(n)]) continue;
      for (int a = 0; a < kPlateFreedoms; ++a) {
        const int g = kPlateFreedoms * (el.nodes[static_cast<std::size_t>(n)] - 1) + a;
        const std::size_t p = static_cast<std::size_t>(w.freedomSlot[static_cast<std::size_t>(g)]);
        double* rowP = &w.front[p * width];
        // Keep the equation as it stands.
        for (std::size_t k = 0; k < size; ++k) {
          w.eqCoefficient.push_back(rowP[k]);
          w.eqColumn.push_back(w.slotFreedom[k]);
        }
        w.eqStart.push_back(w.eqCoefficient.size());
        w.eqFreedom.push_back(g);
        w.eqRhs.push_back(w.frontRhs[p]);
        // A held freedom moves by nothing: its column drops out. A free one is eliminated.
        const bool held = restrained[static_cast<std::size_t>(g)];
        w.eqRestrained.push_back(held ? 1 : 0);
        if (!held) {
          const double pivot = rowP[p];
          if (pivot == 0.0 || std::fabs(pivot) <= kSingularShare * w.frontScale[p]) {
            return zeroPivot(listing, g, pivot);
          }
          for (std::size_t j = 0; j < size; ++j) {
            if (j == p) continue;
            double* rowJ = &w.front[j * width];
            const double factor = rowJ[p] / pivot;
            if (factor == 0.0) continue;
            for (std::size_t k = 0; k < size; ++k) rowJ[k] -= factor * rowP[k];
            w.frontRhs[j] -= factor * w.frontRhs[p];
          }
        }
        // The last slot moves into the freed one, so that the slots in use stay together.
        const std::size_t last = size - 1;
        if (p != last) {
          const double* rowLast = &w.front[last * width];
          for (std::size_t k = 0; k < size; ++k) rowP[k] = rowLast[k];
          for (std::size_t k = 0; k < size; ++k) A(k, p) = A(k, last);
          w.frontRhs[p] = w.frontRhs[last];
          w.frontScale[p] = w.frontScale[last];
          w.slotFreedom[p] = w.slotFreedom[last];
          w.freedomSlot[static_cast<std::size_t>(w.slotFreedom[p])] = static_cast<int>(p);
        }
        for (std::size_t k = 0; k < size; ++k) {
          A(last, k) = 0.0;
          A(k, last) = 0.0;
        }
        w.frontRhs[last] = 0.0;
        w.frontScale[last] = 0.0;
        w.slotFreedom[last] = -1;
        w.freedomSlot[static_cast<std::size_t>(g)] = -1;
        --size;
      }
    }
  }

  // Back-substitution, last equation first: every freedom in an equation other than its own
  // was eliminated later, so it is known by now.
  for (std::size_t q = w.eqFreedom.size(); q-- > 0;) {
    const std::size_t g = static_cast<std::size_t>(w.eqFreedom[q]);
    double pivot = 0.0, sum = 0.0;
    for (std::size_t k = w.eqStart[q]; k < w.eqStart[q + 1]; ++k) {
      const std::size_t column = static_cast<std::size_t>(w.eqColumn[k]);
      if (column == g) {
        pivot = w.eqCoefficient[k];
      } else {
        sum += w.eqCoefficient[k] * out.solution[column];
      }
    }
    if (w.eqRestrained[q]) {
      out.reactions[g] = sum - w.eqRhs[q];
    } else {
      out.solution[g] = (w.eqRhs[q] - sum) / pivot;
    }
  }
  return kOk;
}

}  // namespace tavro
