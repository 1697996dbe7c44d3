// The frontal solution of the plate's linear system: the element systems are taken one at a
// time in element order and added to a front that holds only the freedoms of the nodes in
// play; a node's freedoms enter at its first element and are eliminated after its last. The
// global matrix is never formed: the eliminated equations are kept, in the order of their
// elimination, for the back-substitution.
#pragma once

#include <functional>
#include <vector>

#include "io/error_code.h"
#include "plate/plate_element.h"
#include "plate/plate_model.h"

namespace tavro {

/// The system of element `e` (its matrix and right-hand side), or a code that ends the solution.
using ElementSource = std::function<ErrorCode(int e, ElementSystem& s)>;

/// Per freedom (6 per node, node n at 6(n - 1)): true when a restraint holds it at zero.
std::vector<bool> restrainedFreedoms(const PlateModel& m);

/// The front and the eliminated equations, kept between solutions so that their storage is
/// reused; nothing of one solution is read by the next.
struct FrontalWork {
  std::vector<double> front;       // width × width, by rows
  std::vector<double> frontRhs;    // per slot
  std::vector<double> frontScale;  // per slot: the sum of the magnitudes of its diagonal terms
  std::vector<int> slotFreedom;    // per slot: the freedom it holds, -1 when free
  std::vector<int> freedomSlot;    // per freedom: its slot while in the front, -1 otherwise

  // Eliminated equations, in order: the freedom, whether it was restrained, the right-hand
  // side and the coefficients over the freedoms in the front at that moment.
  std::vector<int> eqFreedom;
  std::vector<char> eqRestrained;
  std::vector<double> eqRhs;
  std::vector<std::size_t> eqStart;  // into eqCoefficient and eqColumn; one more than equations
  std::vector<double> eqCoefficient;
  std::vector<int> eqColumn;
};

/// The result of one solution, each 6 values per node.
struct FrontalResult {
  std::vector<double> solution;   // 0 at restrained freedoms
  std::vector<double> reactions;  // at restrained freedoms K·u - f, the force of the support
                                  // on the plate; 0 elsewhere
  std::vector<double> residual;   // the assembled right-hand side
};

/// Solves K·u = f assembled from the element systems of `source`, holding the restrained
/// freedoms at zero. The model's elements must carry their last-appearance marks
/// (markAppearances). A pivot that is zero, or negligible beside the diagonal terms that built
/// it (the system is singular), writes the pivot record to the listing and returns the
/// flexible cap model error; a negative pivot is accepted.
ErrorCode frontalSolve(const PlateModel& m, const std::vector<bool>& restrained,
                       const ElementSource& source, int listing, FrontalWork& work,
                       FrontalResult& out);

}  // namespace tavro
