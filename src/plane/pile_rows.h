// The rows of a plane frame: each row stands for `pileCount` identical piles with one head,
// one batter and one connection. One pile of the row is evaluated (axial response, length
// check, lateral response in the plane) and its head force, times the count, is carried to the
// cap origin.
//
// Plane axes: X vertical, positive downward; Y horizontal; rotations about Z, which turn X
// toward Y. A row's local axes: x along the pile from head to tip, y across it in the plane.
#pragma once

#include <array>

#include "group/pile_evaluation.h"
#include "io/error_code.h"
#include "model/analysis_model.h"
#include "model/node_table.h"
#include "model/pile_table.h"
#include "model/vector6.h"
#include "report/result_tables.h"
#include "soil/soil_profile.h"

namespace tavro {

/// A node of a row below the bottom of the deepest soil layer.
inline constexpr ErrorCode kRowBelowDeepestLayer = 13;


/// T of the row: the local head displacement (u, v, phi) = T·D for the cap displacement D at
/// the origin, and a local head force f acts on the cap origin as Tᵀ·f. Rows: the pile axis
/// (c, s, x·s - y·c), the lateral axis (-s, c, x·c + y·s) and (0, 0, 1), with c and s the
/// cosine and sine of the row's batter from the vertical and (x, y) its head.
Matrix3 rowTransformation(const PileTableRow& row);

Vector3 timesVector(const Matrix3& a, const Vector3& v);           // a·v
Vector3 transposeTimesVector(const Matrix3& a, const Vector3& v);  // aᵀ·v

/// Lays out the nodes of row `row` and assigns them to the soil layers; a row that does not
/// reach into the layers it needs (a node below the deepest bottom) writes the fatal error and
/// returns 13. A row on an input p-y curve set is only laid out.
ErrorCode checkRowLength(const AnalysisModel& m, const PileTable& piles, const SoilProfile& soil,
                         int row, NodeTable& nodes);

/// One row's evaluation: its head in the row's axes and the force that the whole row exerts
/// on the cap, in the row's axes and at the origin.
struct RowHeadState {
  Vector3 dLocal;       // u, v, phi
  double axialForce;    // N of one pile, times the axial load factor
  double lateralForce;  // V of one pile
  double headMoment;    // M of one pile
  Vector3 fLocal;       // pileCount · (-N, -V, -M): the reaction of the row on the cap
  Vector3 fOrigin;      // Tᵀ · fLocal
};

/// Evaluates one pile of row `row` for the cap displacement D and forms what the row exerts on
/// the cap. Returns 0, the code of the axial solution, of the lateral analysis, or 13 for a
/// row below the deepest layer (the lateral analysis is made all the same, and a code of its
/// own replaces 13). A pile that does not close sets `failureFlag` and carries no lateral force.
ErrorCode evaluateRow(PileEvaluationServices& s, int row, const Vector3& D, RowHeadState& head,
                      int& failureFlag);

/// The rotation part of T: the row's axes turned by its batter, without the offsets of its
/// head. Carries a head vector between the row's axes and global axes at the head.
Matrix3 rowRotation(const PileTableRow& row);

/// Row `row` just evaluated into `s.work` and `head`, as its tables read it: one pile's head
/// in global and local axes and what that pile exerts on the cap, the plane's components in
/// the leading places. `localToGlobal` receives the row's rotation for the along-pile columns.
PileResults rowResultsOf(const PileEvaluationServices& s, int row, const RowHeadState& head,
                         Matrix6& localToGlobal);

/// R = the sum over the rows, in row order, of what each exerts on the cap at the origin.
/// Stops at the first row that returns a code. One evaluation per row, whatever its count.
/// With `report` each row also writes its tables once evaluated (the reporting pass). The
/// rows are evaluated on evaluationThreads() threads and gathered in row order, as
/// sumOriginForces does: the sum, the records and the state left are those of the rows one
/// after the other.
ErrorCode evaluateAllRows(PileEvaluationServices& s, const Vector3& D, Vector3& R,
                          const PileReportOptions* report = nullptr);

}  // namespace tavro
