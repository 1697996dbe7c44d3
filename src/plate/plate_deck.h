// The plate deck: a title, the control values, elements, nodes, restraints, materials, loads,
// springs and pile points in free format, each section in file order and echoed to the plate
// listing as it is read; the checks on the control values and on the mesh that stop a bad deck
// before any solution.
#pragma once

#include <array>
#include <vector>

#include "io/error_code.h"
#include "io/free_format_input.h"
#include "plate/plate_model.h"

namespace tavro {

/// The most nodes, elements or records a deck may declare in one count.
inline constexpr int kMaxPlateCount = 1000000;

/// The numbers of the control checks that fail, in increasing order (1-12).
std::vector<int> checkPlateControl(const PlateControl& c);

/// The mesh checks: how often each check (13-24) fails, the first deck line of a record that
/// fails it (0 when none is known), and the nodes that no element holds.
struct PlateMeshCheck {
  std::array<int, 25> count{};
  std::array<int, 25> firstLine{};
  std::vector<int> unusedNodes;
  bool failed() const;
};

/// Runs the mesh checks on a read deck and marks the nodes' first and last appearances
/// (markAppearances).
PlateMeshCheck checkPlateMesh(PlateModel& m);

/// Reads the deck from `in` into `m` (emptied first) with the echo of every section to the
/// listing, locating the points of the concentrated loads, concentrated springs and piles, and
/// runs both checks. A failed check writes its diagnosis, then lists the rest of the deck as it
/// stands and returns the flexible cap model error; so does a deck that cannot be read (early
/// end, a value of the wrong kind, a count or a number out of its range).
ErrorCode readPlateDeck(FreeFormatInput& in, const PlateChannels& ch, PlateModel& m);

/// Writes the model as a deck that readPlateDeck reads back: the title, then every section in
/// file order as free-format records (reals with 16 significant digits), every node listed.
void writePlateDeck(int channel, const PlateModel& m);

}  // namespace tavro
