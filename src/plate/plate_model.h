// The plate model of a flexible cap: the control values, mesh, materials, loads, springs and pile
// points of one plate deck. It is the one model of the engine sized at run time (from the deck's
// counts); it lives for one plate solution and is passed explicitly to everything that reads it.
//
// Plate axes: x and y in the plane of the plate, z normal to it. Freedoms of a node, in order:
// UX, UY (membrane), UZ (normal), ROTX, ROTY (rotations of the normal: ROTX is the slope ∂w/∂x,
// ROTY the slope ∂w/∂y), ROTZ (the in-plane drilling rotation).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "io/error_code.h"
#include "model/vector6.h"

namespace tavro {

/// Freedoms per node, and the most nodes an element has.
inline constexpr int kPlateFreedoms = 6;
inline constexpr int kMaxElementNodes = 9;
inline constexpr int kMaxElementFreedoms = kPlateFreedoms * kMaxElementNodes;
/// Stress resultants per integration point: three membrane stresses, three moments, two shears.
inline constexpr int kPlateStresses = 8;

/// The deck's counts and the fixed values of the solver.
struct PlateControl {
  int NPOIN = 0, NELEM = 0, NMATS = 0, NNODE = 0, NGAUS = 0, NVFIX = 0;
  int NNLOD = 0, NNSTI = 0, NDLOD = 0, NDSTI = 0, NCLOD = 0, NCSTI = 0;
  int NEDLOD = 0, NEDSTI = 0, NCTSTI = 0, IPILE = 0;
  int NDOFN = kPlateFreedoms, NDIME = 2, NSTRE = kPlateStresses, NPROP = 3, NCASE = 1, NTYPE = 0;

  int NEVAB() const { return NDOFN * NNODE; }
};

/// The load-factor stepping of the solution.
struct PlateTimeStepping {
  double DT = 0.0;     // first increment of the load factor
  double TINI = 0.0;   // initial load factor
  double TEND = 0.0;   // final load factor
  double DTMIN = 0.0;  // smallest increment allowed
  int MAXITER = 0;     // iterations per increment
  double TOLER = 0.0;  // as read; the solution always uses its own tolerance
};

/// One element: its label (only printed), material number and nodes in the order of the shape
/// functions. `last[i]` marks the element where node `nodes[i]` appears for the last time, the
/// point where the frontal solution eliminates its freedoms.
struct PlateElement {
  int label = 0;
  int material = 0;
  std::array<int, kMaxElementNodes> nodes{};
  std::array<bool, kMaxElementNodes> last{};
  int line = 0;  // the deck line of its record (0: not read from a deck)
};

struct PlateNode {
  int label = 0;  // only printed
  double x = 0.0;
  double y = 0.0;
  int line = 0;  // the deck line of its record (0: not read from a deck)
};

/// A restrained node: codes of 1 hold the freedom at zero displacement; the fixed values are
/// only echoed.
struct PlateRestraint {
  int node = 0;
  std::array<int, kPlateFreedoms> codes{};
  Vector6 values{};
  int line = 0;  // the deck line of its record (0: not read from a deck)
};

struct PlateMaterial {
  double E = 0.0;   // Young's modulus
  double nu = 0.0;  // Poisson's ratio
  double t = 0.0;   // thickness
};

/// Six values at a node (nodal loads and stiffnesses).
struct PlateNodalRecord {
  int node = 0;
  Vector6 values{};
};

/// Six values per unit area over an element (distributed loads and stiffnesses).
struct PlateElementRecord {
  int element = 0;
  Vector6 values{};
};

/// Six values at a point of the plane (concentrated loads and stiffnesses; pile points carry
/// none). Once located, the point carries its element (0 when it lies in none) and its natural
/// coordinates there.
struct PlatePointRecord {
  double x = 0.0;
  double y = 0.0;
  Vector6 values{};
  int element = 0;
  double xi = 0.0;
  double eta = 0.0;
};

/// Values per unit length along one side of an element, for one freedom: at the side's first
/// corner, its middle and its second corner. Side s runs from corner s to corner s + 1.
struct PlateEdgeRecord {
  int element = 0;
  int side = 0;
  int freedom = 0;
  std::array<double, 3> values{};
};

/// A whole plate deck. Tables indexed by node, element or material number hold an unused
/// row 0, so that row n is number n.
struct PlateModel {
  std::string title;  // 72 characters
  PlateControl control;
  PlateTimeStepping time;
  std::vector<PlateElement> elements;  // 1..NELEM
  std::vector<PlateNode> nodes;        // 1..NPOIN
  std::vector<PlateRestraint> restraints;
  std::vector<PlateMaterial> materials;  // 1..NMATS
  std::vector<PlateNodalRecord> nodalLoads, nodalStiffnesses;
  std::vector<PlateElementRecord> distributedLoads, distributedStiffnesses;
  std::vector<PlatePointRecord> concentratedLoads, concentratedStiffnesses;
  std::vector<PlateEdgeRecord> edgeLoads, edgeStiffnesses;
  std::vector<PlatePointRecord> pilePoints;  // point k is pile group k
  std::vector<int> firstElement;             // per node: the first element that holds it
  int maxFrontWidth = 0;                     // in freedoms
  int controlLine = 0;  // the deck lines of the control and time-stepping records (0: not read)
  int timeLine = 0;
};

/// Walks the elements in order and marks, for every node, the element of its first appearance
/// (firstElement) and of its last (PlateElement::last); sets maxFrontWidth, the most freedoms
/// held at once when each node enters at its first element and leaves after its last. Node
/// numbers outside 1..NPOIN are passed over.
void markAppearances(PlateModel& m);

/// The channels a plate solution writes to; 0 leaves a stream out.
struct PlateChannels {
  int listing = 0;   // deck echo, checks, displacement, reaction and stress listings
  int stepData = 0;  // step data file
  int log = 0;       // solution log
  int trace = 0;     // iteration trace
  int console = 0;   // short progress lines
};

}  // namespace tavro
