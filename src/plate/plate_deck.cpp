/*
 * Reads a free-format plate deck into a PlateModel, echoes each section to the listing, and can
 * write a model back as a deck. readPlateDeck resets the model and reads the title, the control
 * record and the time-stepping record. It then runs control checks 1 to 12, bounds the section
 * counts, and reads the sections in a fixed order through DeckReader. DeckReader's `problem`
 * string carries range errors to its failure path. checkPlateMesh then counts mesh errors 13 to 24
 * and keeps the first deck line of each. Any failure writes a diagnosis, sets the error detail,
 * lists the unread rest of the deck and returns kFlexibleCapModelError.
 */
#include "plate/plate_deck.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "io/channels.h"
#include "plate/plate_shape.h"

namespace tavro {
namespace {

// Writes a record whose values are given as a list.
void writeList(int channel, const char* layout, const std::vector<LayoutValue>& values) {
  std::string text;
  formatRecords(text, layout, values);
  channelAppend(channel, text);
}

// Writes a text cut into fields of `width` characters through `layout` (the title as 12A6, a
// deck line as 80A1).
void writeCut(int channel, const char* layout, std::string_view text, std::size_t width) {
  // The last piece may be shorter than `width`, and an empty text gives no pieces. For example, a
  // 72-character title cut at width 6 gives the 12 fields that 12A6 expects.
  std::vector<LayoutValue> pieces;
  for (std::size_t at = 0; at < text.size(); at += width) {
    pieces.emplace_back(text.substr(at, width));
  }
  writeList(channel, layout, pieces);
}

// Holds references to the input, the channels and the model it fills. Only numberIn and
// countsInRange set `problem`; when it is empty, unreadable() reports the input's own error
// instead.
struct DeckReader {
  FreeFormatInput& in;
  const PlateChannels& ch;
  PlateModel& m;
  std::string problem;  // a data error found while reading: what is wrong, with its line

  // ---- values -----------------------------------------------------------------------------

  bool integer(int& v, std::string_view what) { return in.nextInteger(v, what); }
  bool real(double& v, std::string_view what) { return in.nextReal(v, what); }
  // Reads the six values in order and stops at the first that fails, leaving the later ones as
  // they were.
  bool six(Vector6& v, std::string_view what) {
    for (double& x : v) {
      if (!real(x, what)) return false;
    }
    return true;
  }
  // A number that must lie in lo..hi; outside it is a data error naming the line.
  bool numberIn(int& v, int lo, int hi, std::string_view what) {
    const int line = in.currentLine();
    if (!integer(v, what)) return false;
    if (v >= lo && v <= hi) return true;
    problem = "LINE " + std::to_string(line) + ": " + std::string(what) + " " + std::to_string(v) +
              " OUTSIDE " + std::to_string(lo) + " TO " + std::to_string(hi);
    return false;
  }

  // ---- sections ---------------------------------------------------------------------------

  bool control() {
    // Reads two records: the control record, then the time-stepping record. Their line numbers are
    // kept for later messages. The field order here is the deck's column order, and writePlateDeck
    // writes the same order.
    PlateControl& c = m.control;
    in.beginRead();
    m.controlLine = in.currentLine();
    const std::pair<int*, const char*> fields[] = {
        {&c.NPOIN, "NPOIN"},   {&c.NELEM, "NELEM"},   {&c.NMATS, "NMATS"},   {&c.NNODE, "NNODE"},
        {&c.NGAUS, "NGAUS"},   {&c.NVFIX, "NVFIX"},   {&c.NNLOD, "NNLOD"},   {&c.NNSTI, "NNSTI"},
        {&c.NDLOD, "NDLOD"},   {&c.NDSTI, "NDSTI"},   {&c.NCLOD, "NCLOD"},   {&c.NCSTI, "NCSTI"},
        {&c.NEDLOD, "NEDLOD"}, {&c.NEDSTI, "NEDSTI"}, {&c.NCTSTI, "NCTSTI"}, {&c.IPILE, "IPILE"},
    };
    for (const auto& [field, name] : fields) {
      if (!integer(*field, name)) return false;
    }
    in.endRead();
    PlateTimeStepping& t = m.time;
    in.beginRead();
    m.timeLine = in.currentLine();
    // TOLER is read but not echoed in the listing below.
    if (!in.read("DT", t.DT, "TINI", t.TINI, "TEND", t.TEND, "DTMIN", t.DTMIN, "MAXITER", t.MAXITER,
                 "TOLER", t.TOLER)) {
      return false;
    }
    // NCASE, NTYPE, NDOFN, NPROP, NDIME and NSTRE are not read from the deck. They keep the values
    // of the PlateModel that readPlateDeck reset.
    writeRecord(ch.listing,
                "(/,/,' NPOIN =',I4,4X,' NELEM =',I4,4X,' NVFIX =',I4,4X,' NCASE =',I4,4X,"
                "' NTYPE =',I4,4X,' NNODE =',I4,4X,' NDOFN =',I4,/,/,' NMATS =',I4,4X,"
                "' NPROP =',I4,4X,' NGAUS =',I4,4X,' NDIME =',I4,4X,' NSTRE =',I4,4X,"
                "' NEVAB =',I4)",
                c.NPOIN, c.NELEM, c.NVFIX, c.NCASE, c.NTYPE, c.NNODE, c.NDOFN, c.NMATS, c.NPROP,
                c.NGAUS, c.NDIME, c.NSTRE, c.NEVAB());
    writeRecord(ch.listing,
                "(/,' NNLOD =',I4,4X,' NNSTI =',I4,4X,' NDLOD =',I4,4X,' NDSTI =',I4,4X,"
                "' NCLOD =',I4,4X,' NCSTI =',I4,' NCTSTI =',I4)",
                c.NNLOD, c.NNSTI, c.NDLOD, c.NDSTI, c.NCLOD, c.NCSTI, c.NCTSTI);
    writeRecord(ch.listing,
                "(/,'    DT =',F10.4,4X,'  TINI =',F10.4,4X,' TEND  =',F10.4,4X,' DTMIN =',"
                "F10.4,4X,' MAXITER =',I5)",
                t.DT, t.TINI, t.TEND, t.DTMIN, t.MAXITER);
    return true;
  }

  // Counts of the sections that the control checks do not cover: none below 0, none above
  // the most a deck may declare.
  bool countsInRange() {
    // Runs after the control checks and before sections(), because each of these counts sizes an
    // assign(). A negative count cast to std::size_t would become an enormous size.
    const PlateControl& c = m.control;
    const std::pair<int, const char*> counts[] = {
        {c.NPOIN, "NPOIN"},   {c.NELEM, "NELEM"}, {c.NMATS, "NMATS"},   {c.NVFIX, "NVFIX"},
        {c.NNLOD, "NNLOD"},   {c.NNSTI, "NNSTI"}, {c.NDLOD, "NDLOD"},   {c.NDSTI, "NDSTI"},
        {c.NCLOD, "NCLOD"},   {c.NCSTI, "NCSTI"}, {c.NEDLOD, "NEDLOD"}, {c.NEDSTI, "NEDSTI"},
        {c.NCTSTI, "NCTSTI"},
    };
    for (const auto& [count, name] : counts) {
      if (count >= 0 && count <= kMaxPlateCount) continue;
      problem = "CONTROL RECORD: " + std::string(name) + " " + std::to_string(count) +
                " OUTSIDE 0 TO " + std::to_string(kMaxPlateCount);
      return false;
    }
    return true;
  }

  bool elements() {
    const PlateControl& c = m.control;
    writeRecord(ch.listing, "(/,/,' ELEMENT',3X,'PROPERTY',6X,'NODE NUMBERS')");
    // Index 0 is left unused so that element numbers index the vector directly.
    m.elements.assign(static_cast<std::size_t>(c.NELEM) + 1, PlateElement{});
    for (int k = 0; k < c.NELEM; ++k) {
      in.beginRead();
      const int line = in.currentLine();
      int number = 0;
      // Records may come in any order. A repeated number resets and overwrites the earlier record,
      // and leaves some other slot as a default PlateElement for the mesh check to find.
      if (!numberIn(number, 1, c.NELEM, "ELEMENT NUMBER")) return false;
      PlateElement& e = m.elements[static_cast<std::size_t>(number)];
      e = PlateElement{};
      e.line = line;
      if (!integer(e.label, "an element label") || !integer(e.material, "a material number")) {
        return false;
      }
      std::vector<LayoutValue> echo = {e.label, e.material};
      for (int i = 0; i < c.NNODE; ++i) {
        if (!integer(e.nodes[static_cast<std::size_t>(i)], "a node number")) return false;
        echo.emplace_back(e.nodes[static_cast<std::size_t>(i)]);
      }
      in.endRead();
      writeList(ch.listing, "(12I8)", echo);
    }
    return true;
  }

  // Reading stops at the record numbered NPOIN, not after NPOIN records. With NPOIN = 4 and
  // records 1, 2, 4, node 3 keeps its default values, and any record after node 4 is left for the
  // next section.
  bool nodes() {
    const int npoin = m.control.NPOIN;
    m.nodes.assign(static_cast<std::size_t>(npoin) + 1, PlateNode{});
    for (;;) {
      in.beginRead();
      const int line = in.currentLine();
      int number = 0;
      if (!numberIn(number, 1, npoin, "NODE NUMBER")) return false;
      PlateNode& n = m.nodes[static_cast<std::size_t>(number)];
      n.line = line;
      if (!integer(n.label, "a node label") || !real(n.x, "x") || !real(n.y, "y")) return false;
      in.endRead();
      if (number == npoin) break;
    }
    // The listing is written only after every record is read, and it runs in node-number order,
    // not deck order.
    writeRecord(ch.listing, "(/,/,'   NODAL POINT COORDINATES')");
    writeRecord(ch.listing, "('     NODE',10X,'X',12X,'Y')");
    for (int n = 1; n <= npoin; ++n) {
      const PlateNode& node = m.nodes[static_cast<std::size_t>(n)];
      writeRecord(ch.listing, "(1X,I8,3F13.4)", node.label, node.x, node.y);
    }
    return true;
  }

  bool restraints() {
    const int count = m.control.NVFIX;
    // This vector is 0-based, one entry per record. Node numbers are not range-checked here; mesh
    // checks 22 and 24 judge them.
    m.restraints.assign(static_cast<std::size_t>(count), PlateRestraint{});
    // With no restraints, no heading is written.
    if (count == 0) return true;
    writeRecord(ch.listing, "(/,/,' RESTRAINED NODES')");
    writeRecord(ch.listing, "('    NODF',1X,' CODF ',6X,'FIXED VALUES')");
    for (PlateRestraint& r : m.restraints) {
      in.beginRead();
      r.line = in.currentLine();
      if (!integer(r.node, "a restrained node")) return false;
      for (int& code : r.codes) {
        if (!numberIn(code, 0, 1, "RESTRAINT CODE")) return false;
      }
      if (!six(r.values, "a fixed value")) return false;
      in.endRead();
      const Vector6& v = r.values;
      const auto& c = r.codes;
      writeRecord(ch.listing, "(1X,I7,2X,6I1,6E13.5)", r.node, c[0], c[1], c[2], c[3], c[4], c[5],
                  v[0], v[1], v[2], v[3], v[4], v[5]);
    }
    return true;
  }

  bool materials() {
    const int count = m.control.NMATS;
    // Sized NMATS + 1 so that material numbers 1..NMATS index it directly. A repeated number
    // overwrites, leaving another slot at its default.
    m.materials.assign(static_cast<std::size_t>(count) + 1, PlateMaterial{});
    writeRecord(ch.listing, "(/,/,'  MATERIAL PROPERTIES')");
    writeRecord(ch.listing, "('  NUMBER',7X,'YOUNG MODULUS POISSON RATIO','   THICKNESS   ')");
    for (int k = 0; k < count; ++k) {
      in.beginRead();
      int number = 0;
      if (!numberIn(number, 1, count, "MATERIAL NUMBER")) return false;
      PlateMaterial& mat = m.materials[static_cast<std::size_t>(number)];
      if (!real(mat.E, "E") || !real(mat.nu, "Poisson's ratio") || !real(mat.t, "thickness")) {
        return false;
      }
      in.endRead();
      writeRecord(ch.listing, "(1X,I5,7X,5E14.6)", number, mat.E, mat.nu, mat.t);
    }
    return true;
  }

  // Nodal (per node) or distributed (per element) values: a number, then six values.
  template <class Record>
  bool numbered(std::vector<Record>& records, int count, int highest, const char* what,
                const char* heading, const char* columns) {
    // The records stay 0-based in deck order, and each keeps its own node or element number. A
    // count of 0 returns before the headings, so an empty section leaves no trace in the listing.
    records.assign(static_cast<std::size_t>(count), Record{});
    if (count == 0) return true;
    writeRecord(ch.listing, heading);
    writeRecord(ch.listing, columns);
    for (Record& r : records) {
      in.beginRead();
      int& number = numberOf(r);
      if (!numberIn(number, 1, highest, what) || !six(r.values, "a value")) return false;
      in.endRead();
      const Vector6& v = r.values;
      writeRecord(ch.listing, "(1X,I7,2X,6E13.5)", number, v[0], v[1], v[2], v[3], v[4], v[5]);
    }
    return true;
  }
  // These overloads let numbered() fill the node field of nodal records and the element field of
  // distributed records.
  static int& numberOf(PlateNodalRecord& r) { return r.node; }
  static int& numberOf(PlateElementRecord& r) { return r.element; }

  // Values at points of the plane; pile points carry no values.
  bool points(std::vector<PlatePointRecord>& records, int count, bool withValues,
              const char* heading, const char* columns) {
    // Pile points read only x and y, and their listing line gets no values.
    records.assign(static_cast<std::size_t>(count), PlatePointRecord{});
    if (count == 0) return true;
    writeRecord(ch.listing, heading);
    writeRecord(ch.listing, columns);
    for (PlatePointRecord& r : records) {
      in.beginRead();
      if (!real(r.x, "x") || !real(r.y, "y")) return false;
      if (withValues && !six(r.values, "a value")) return false;
      in.endRead();
      const Vector6& v = r.values;
      if (withValues) {
        writeRecord(ch.listing, "(1X,2F10.4,2X,6E13.5)", r.x, r.y, v[0], v[1], v[2], v[3], v[4],
                    v[5]);
      } else {
        writeRecord(ch.listing, "(1X,2F10.4,2X,6E13.5)", r.x, r.y);
      }
    }
    // Finds the element and local coordinates of each point. It needs the elements and nodes,
    // which sections() reads first; a count of 0 returns before this call.
    locatePoints(m, records);
    return true;
  }

  bool edges(std::vector<PlateEdgeRecord>& records, int count, const char* heading) {
    records.assign(static_cast<std::size_t>(count), PlateEdgeRecord{});
    if (count == 0) return true;
    writeRecord(ch.listing, heading);
    writeRecord(ch.listing, "('   ELEM    SIDE    DOF  ',6X,'     VALUES')");
    for (PlateEdgeRecord& r : records) {
      in.beginRead();
      // The element must be in 1..NELEM, the side in 1..4 and the freedom in 1..kPlateFreedoms.
      // Each is reported as a range error naming its line.
      if (!numberIn(r.element, 1, m.control.NELEM, "ELEMENT NUMBER") ||
          !numberIn(r.side, 1, 4, "SIDE") || !numberIn(r.freedom, 1, kPlateFreedoms, "FREEDOM")) {
        return false;
      }
      for (double& v : r.values) {
        if (!real(v, "a value")) return false;
      }
      in.endRead();
      const auto& v = r.values;
      writeRecord(ch.listing, "(3I8,2X,6E13.5)", r.element, r.side, r.freedom, v[0], v[1], v[2]);
    }
    return true;
  }

  // The && chain stops at the first section that fails. The order must follow the deck, and the
  // point sections must come after the elements and nodes that locatePoints uses.
  bool sections() {
    const PlateControl& c = m.control;
    return elements() && nodes() && restraints() && materials() &&
           numbered(m.nodalLoads, c.NNLOD, c.NPOIN, "NODE NUMBER", "(/,/,' NODAL LOADS')",
                    "('    NODE,',6X,'     VALUES')") &&
           numbered(m.nodalStiffnesses, c.NNSTI, c.NPOIN, "NODE NUMBER",
                    "(/,/,' NODAL STIFFNESSES')", "('    NODE,',6X,'     VALUES')") &&
           numbered(m.distributedLoads, c.NDLOD, c.NELEM, "ELEMENT NUMBER",
                    "(/,/,' DISTRIBUTED LOADS')", "('  ELEMENT',6X,'     VALUES')") &&
           numbered(m.distributedStiffnesses, c.NDSTI, c.NELEM, "ELEMENT NUMBER",
                    "(/,/,' DISTRIBUTED STIFFNESSES')", "('  ELEMENT',6X,'     VALUES')") &&
           points(m.concentratedLoads, c.NCLOD, true, "(/,/,' CONCENTRATED LOADS')",
                  "('     X        Y ',6X,'     VALUES')") &&
           points(m.concentratedStiffnesses, c.NCSTI, true, "(/,/,' CONCENTRATED STIFFNESSES')",
                  "('     X        Y ',6X,'     VALUES')") &&
           edges(m.edgeLoads, c.NEDLOD, "(/,/,' EDGE LOADS')") &&
           edges(m.edgeStiffnesses, c.NEDSTI, "(/,/,' EDGE STIFFNESS')") &&
           points(m.pilePoints, c.NCTSTI, false, "(/,/,' CONCENTRATED TOTAL STIFFNESSES')",
                  "('       X          Y ')");
  }

  // ---- failures ---------------------------------------------------------------------------

  // The rest of the deck, line by line as it stands.
  void listRest() {
    // Each remaining line, up to 80 characters, is cut into one-character fields for the 80A1
    // layout.
    writeRecord(ch.listing, "(/,/,' NOW FOLLOWING A LISTING OF POST-DISASTER DATA CARDS',/)");
    std::string line;
    while (in.readTextLine(line, 80, "a deck line")) writeCut(ch.listing, "(5X,80A1)", line, 1);
  }

  // A deck that cannot be read, or holds a number out of its range.
  ErrorCode unreadable() {
    // A range error is prefixed with the deck name. Otherwise the input's own error message is
    // used as it stands. The diagnosis goes to the listing and the log, not the console.
    const std::string what = problem.empty() ? in.error().message() : in.name() + ", " + problem;
    writeRecord(ch.listing, "(/,/,' *** DIAGNOSIS BY DECK READER: ',A)", what);
    writeRecord(ch.log, "(/,/,' *** DIAGNOSIS BY DECK READER: ',A)", what);
    setErrorDetail("FLEXIBLE CAP DECK " + what);
    listRest();
    return kFlexibleCapModelError;
  }
};

// For example, {3, 7, 12} gives "3, 7, 12"; an empty list gives "".
std::string joined(const std::vector<int>& numbers) {
  std::string text;
  for (int n : numbers) text += (text.empty() ? "" : ", ") + std::to_string(n);
  return text;
}

// One free-format record of the values.
void writeFreeList(int channel, const std::vector<LayoutValue>& values) {
  std::string text;
  formatFree(text, values);
  channelAppend(channel, text);
}

// `head` is taken by value, extended with the six values and returned.
std::vector<LayoutValue> withSix(std::vector<LayoutValue> head, const Vector6& v) {
  for (double x : v) head.emplace_back(x);
  return head;
}

}  // namespace

std::vector<int> checkPlateControl(const PlateControl& c) {
  // Entry 0 is a placeholder so that each entry's index is its error number, 1 to 12. For example,
  // NNODE = 8, NELEM = 1 and NPOIN = 9 fail check 2 because 8 < 9. The product is formed in long
  // long so that it cannot overflow int.
  const bool failed[] = {
      false,
      c.NPOIN < 1,
      static_cast<long long>(c.NNODE) * c.NELEM < c.NPOIN,
      c.NVFIX < 0 || c.NVFIX > c.NPOIN,
      c.NCASE < 1,
      c.NTYPE < 0 || c.NTYPE > 2,
      c.NNODE != 4 && c.NNODE != 8 && c.NNODE != 9,
      c.NDOFN < 2 || c.NDOFN > 6,
      c.NMATS < 1 || c.NMATS > c.NELEM,
      c.NPROP < 3 || c.NPROP > 5,
      c.NGAUS < 1 || c.NGAUS > 3,
      c.NDIME < 1 || c.NDIME > 3,
      c.NSTRE < 2 || c.NSTRE > 8,
  };
  std::vector<int> errors;
  for (int k = 1; k <= 12; ++k) {
    if (failed[k]) errors.push_back(k);
  }
  return errors;
}

bool PlateMeshCheck::failed() const {
  // Any nonzero count in checks 13 to 24 fails the mesh.
  return std::any_of(count.begin(), count.end(), [](int n) { return n != 0; });
}

PlateMeshCheck checkPlateMesh(PlateModel& m) {
  PlateMeshCheck check;
  auto& count = check.count;
  // The record at deck line `line` fails check k: the first such line is kept.
  auto note = [&check](int k, int line) {
    int& first = check.firstLine[static_cast<std::size_t>(k)];
    if (line > 0 && (first == 0 || line < first)) first = line;
  };
  auto fail = [&](int k, int line) {
    ++count[static_cast<std::size_t>(k)];
    note(k, line);
  };
  const int npoin = m.control.NPOIN, nnode = m.control.NNODE;
  // 13: nodes at one position, once per pair (equal positions are neighbours once sorted).
  std::vector<int> order;
  for (int n = 1; n <= npoin; ++n) order.push_back(n);
  auto position = [&](int n) {
    const PlateNode& p = m.nodes[static_cast<std::size_t>(n)];
    return std::pair(p.x, p.y);
  };
  // Positions are ordered by (x, y) and compared exactly, so nodes at one place become neighbours.
  std::sort(order.begin(), order.end(), [&](int a, int b) { return position(a) < position(b); });
  auto lineOf = [&](int n) { return m.nodes[static_cast<std::size_t>(n)].line; };
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i + 1;
    while (j < order.size() && position(order[j]) == position(order[i])) ++j;
    // Every pair counts; the line named is that of a node after the first of its place.
    const int same = static_cast<int>(j - i);
    const int firstNode = *std::min_element(order.begin() + static_cast<std::ptrdiff_t>(i),
                                            order.begin() + static_cast<std::ptrdiff_t>(j));
    for (std::size_t k = i; k < j; ++k) {
      if (order[k] != firstNode) note(13, lineOf(order[k]));
    }
    // Three nodes at one place add 3 pairs. The two nodes other than the lowest-numbered one are
    // noted for the line. A node alone adds 0.
    count[13] += same * (same - 1) / 2;
    i = j;
  }
  std::vector<bool> used(static_cast<std::size_t>(npoin) + 1, false);
  for (int e = 1; e <= m.control.NELEM; ++e) {
    const PlateElement& el = m.elements[static_cast<std::size_t>(e)];
    // Check 14 is a material outside 1..NMATS. Check 15 is a node entry left at 0, check 16 a node
    // number out of range, and check 17 a node repeated within one element, counted once per later
    // repeat.
    if (el.material < 1 || el.material > m.control.NMATS) fail(14, el.line);
    for (int i = 0; i < nnode; ++i) {
      const int n = el.nodes[static_cast<std::size_t>(i)];
      if (n == 0) {
        fail(15, el.line);
        continue;
      }
      if (n < 0 || n > npoin) {
        fail(16, el.line);
        continue;
      }
      // Only valid node numbers mark a node as used; checks 18 to 20 rely on this.
      used[static_cast<std::size_t>(n)] = true;
      if (std::find(el.nodes.begin(), el.nodes.begin() + i, n) != el.nodes.begin() + i) {
        fail(17, el.line);
      }
    }
  }
  std::vector<int> restraintsOf(static_cast<std::size_t>(npoin) + 1, 0);
  std::vector<int> restraintLine(static_cast<std::size_t>(npoin) + 1, 0);
  for (const PlateRestraint& r : m.restraints) {
    // Check 22 is a node out of range, and check 24 is a second restraint on a node, whose first
    // restraint line is kept for check 20.
    if (r.node < 1 || r.node > npoin) {
      fail(22, r.line);
    } else if (++restraintsOf[static_cast<std::size_t>(r.node)] > 1) {
      fail(24, r.line);
    } else {
      restraintLine[static_cast<std::size_t>(r.node)] = r.line;
    }
    // Check 23, a restraint with no code set to 1, is tested apart from the node checks, so one
    // record can count twice.
    if (std::none_of(r.codes.begin(), r.codes.end(), [](int c) { return c == 1; })) {
      fail(23, r.line);
    }
  }
  for (int n = 1; n <= npoin; ++n) {
    if (used[static_cast<std::size_t>(n)]) continue;
    check.unusedNodes.push_back(n);
    fail(18, lineOf(n));
    const PlateNode& p = m.nodes[static_cast<std::size_t>(n)];
    // Check 18 counts every unused node. Check 19 adds those placed away from the origin, and
    // check 20 adds those with a restraint, naming the restraint's line.
    if (std::fabs(p.x) + std::fabs(p.y) > 1e-30) fail(19, lineOf(n));
    if (restraintsOf[static_cast<std::size_t>(n)] > 0) {
      fail(20, restraintLine[static_cast<std::size_t>(n)]);
    }
  }
  // Runs whatever the counts are, so the front width written by readPlateDeck is reported even for
  // a mesh that fails.
  markAppearances(m);
  return check;
}

ErrorCode readPlateDeck(FreeFormatInput& in, const PlateChannels& ch, PlateModel& m) {
  // The reset gives the fields that control() does not read their default values, and clears any
  // earlier deck.
  m = PlateModel{};
  DeckReader r{in, ch, m, {}};
  if (!in.readTextLine(m.title, 72, "the title")) return r.unreadable();
  writeCut(ch.listing, "(12A6)", m.title, 6);
  if (!r.control()) return r.unreadable();

  const std::vector<int> errors = checkPlateControl(m.control);
  if (!errors.empty()) {
    // Each failed check number is written to the log, the listing and the console. The error
    // detail lists them all against the control record's line.
    for (int error : errors) {
      for (int channel : {ch.log, ch.listing, ch.console}) {
        writeRecord(channel, "(/,/,' *** DIAGNOSIS BY CHECK1, ERROR',I3)", error);
      }
    }
    setErrorDetail("FLEXIBLE CAP DECK " + in.name() + ", LINE " + std::to_string(m.controlLine) +
                   ": CONTROL CHECK, ERROR " + joined(errors));
    r.listRest();
    return kFlexibleCapModelError;
  }
  // countsInRange must come before sections(), since the sections size their vectors from these
  // counts.
  if (!r.countsInRange() || !r.sections()) return r.unreadable();

  const PlateMeshCheck check = checkPlateMesh(m);
  // The unused-node messages and the front width are written before the mesh verdict, so they
  // appear even when the deck fails.
  for (int n : check.unusedNodes) {
    writeRecord(ch.listing, "(/,' CHECK WHY NODE',I4,' NEVER APPEARS')", n);
  }
  writeRecord(ch.listing, "(/,/,' MAXIMUM FRONTWIDTH ENCOUNTERED =',I5)", m.maxFrontWidth);
  if (!check.failed()) return kOk;
  std::string failed;
  for (int k = 13; k <= 24; ++k) {
    if (check.count[k] == 0) continue;
    failed += (failed.empty() ? "" : ", ") + std::to_string(k);
    if (check.firstLine[k] > 0) failed += " (LINE " + std::to_string(check.firstLine[k]) + ")";
    writeRecord(ch.listing, "(/,/,' *** DIAGNOSIS BY CHECK2, ERROR',I3,6X,' ASSOCIATED NUMBER',I5)",
                k, check.count[k]);
  }
  setErrorDetail("FLEXIBLE CAP DECK " + in.name() + ": MESH CHECK, ERROR " + failed);
  r.listRest();
  return kFlexibleCapModelError;
}

}  // namespace tavro

namespace tavro {

// Writes the model as a free-format deck in the order and field layout that readPlateDeck reads.
// The title comes first, then the control and time records, the elements, nodes, restraints and
// materials, the load and stiffness sections, and finally the pile points with x and y only. A
// section with no records writes nothing.
void writePlateDeck(int channel, const PlateModel& m) {
  const PlateControl& c = m.control;
  const PlateTimeStepping& t = m.time;
  std::string title = m.title;
  while (!title.empty() && title.back() == ' ') title.pop_back();
  channelAppend(channel, title + "\n");
  writeFreeList(channel,
                {c.NPOIN, c.NELEM, c.NMATS, c.NNODE, c.NGAUS, c.NVFIX, c.NNLOD, c.NNSTI, c.NDLOD,
                 c.NDSTI, c.NCLOD, c.NCSTI, c.NEDLOD, c.NEDSTI, c.NCTSTI, c.IPILE});
  writeFreeList(channel, {t.DT, t.TINI, t.TEND, t.DTMIN, t.MAXITER, t.TOLER});
  for (int e = 1; e <= c.NELEM; ++e) {
    const PlateElement& el = m.elements[static_cast<std::size_t>(e)];
    // Each element and node is written with its own number first, as the reader's numbered records
    // expect.
    std::vector<LayoutValue> record = {e, el.label, el.material};
    for (int i = 0; i < c.NNODE; ++i) record.emplace_back(el.nodes[static_cast<std::size_t>(i)]);
    writeFreeList(channel, record);
  }
  for (int n = 1; n <= c.NPOIN; ++n) {
    const PlateNode& node = m.nodes[static_cast<std::size_t>(n)];
    writeFreeList(channel, {n, node.label, node.x, node.y});
  }
  for (const PlateRestraint& r : m.restraints) {
    std::vector<LayoutValue> record = {r.node};
    for (int code : r.codes) record.emplace_back(code);
    writeFreeList(channel, withSix(record, r.values));
  }
  for (int k = 1; k <= c.NMATS; ++k) {
    const PlateMaterial& mat = m.materials[static_cast<std::size_t>(k)];
    writeFreeList(channel, {k, mat.E, mat.nu, mat.t});
  }
  for (const auto* list : {&m.nodalLoads, &m.nodalStiffnesses}) {
    for (const PlateNodalRecord& r : *list) writeFreeList(channel, withSix({r.node}, r.values));
  }
  for (const auto* list : {&m.distributedLoads, &m.distributedStiffnesses}) {
    for (const PlateElementRecord& r : *list) {
      writeFreeList(channel, withSix({r.element}, r.values));
    }
  }
  for (const auto* list : {&m.concentratedLoads, &m.concentratedStiffnesses}) {
    for (const PlatePointRecord& r : *list) writeFreeList(channel, withSix({r.x, r.y}, r.values));
  }
  for (const auto* list : {&m.edgeLoads, &m.edgeStiffnesses}) {
    for (const PlateEdgeRecord& r : *list) {
      // Edge records carry three values, as the reader's listing echo shows.
      writeFreeList(channel, {r.element, r.side, r.freedom, r.values[0], r.values[1], r.values[2]});
    }
  }
  for (const PlatePointRecord& r : m.pilePoints) writeFreeList(channel, {r.x, r.y});
}

}  // namespace tavro
