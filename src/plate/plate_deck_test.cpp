/*
 * Tests for reading and writing the plate deck. kDeck is a two-element deck that fills every
 * section, and each test changes, removes or splits its lines to build new decks. readDeck sends
 * the text through readPlateDeck with the listing, log and console on temporary files, and keeps
 * the return code, the error detail and every line those channels received. The tests then check
 * the model's fields, the echo layout, the diagnosis lines for the control checks, the mesh checks
 * and reader errors, and finally a write-then-read round trip. The global error detail is cleared
 * before and after each read so that no test sees the detail left by another.
 */
#include "plate/plate_deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "io/channels.h"
#include "test_support.h"

namespace tavro {
namespace {

// Two 8-node elements side by side on 13 nodes: the upper row 1-5 (y = 0), the middle row 6-8
// (y = 1), the lower row 9-13 (y = 2); x from 0 to 4. Every section holds a record.
const std::vector<std::string> kDeck = {
    "TEST PLATE DECK",
    "13 2 1 8 2 1 1 1 1 1 1 1 1 1 2 1",
    "1.0 0.0 1.0 0.01 20 0.001",
    "1 1 1 1 3 11 9 2 7 10 6",
    "2 2 1 3 5 13 11 4 8 12 7",
    "1 101 0.0 0.0",
    "2 102 1.0 0.0",
    "3 103 2.0 0.0",
    "4 104 3.0 0.0",
    "5 105 4.0 0.0",
    "6 106 0.0 1.0",
    "7 107 2.0 1.0",
    "8 108 4.0 1.0",
    "9 109 0.0 2.0",
    "10 110 1.0 2.0",
    "11 111 2.0 2.0",
    "12 112 3.0 2.0",
    "13 113 4.0 2.0",
    "1 1 1 1 0 0 0 0.0 0.0 0.5 0.0 0.0 0.0",
    "1 30000000.0 0.2 0.5",
    "5 0 0 -10.0 0 0 0",
    "13 0 0 1000.0 0 0 0",
    "1 0 0 -2.0 0 0 0",
    "2 0 0 500.0 0 0 0",
    "1.5 0.5 0 0 -100.0 0 0 0",
    "3.5 1.5 0 0 2000.0 0 0 0",
    "2 2 3 -1.0 -1.0 -1.0",
    "1 4 3 50.0 50.0 50.0",
    "1.0 1.0",
    "7.0 1.5",
};

// Ends every entry with a newline. An entry that itself holds "\n" becomes several deck lines,
// which is how the tests split one record over lines or put two records in the place of one.
std::string textOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The deck with line `index` (0-based) replaced, or removed when `by` is empty.
std::vector<std::string> changed(std::vector<std::string> lines, std::size_t index,
                                 const std::string& by) {
  // An empty `by` means removal, so this helper cannot turn a line into a blank line.
  if (by.empty()) {
    // The index is cast to a signed type for the iterator arithmetic.
    lines.erase(lines.begin() + static_cast<long>(index));
  } else {
    lines[index] = by;
  }
  return lines;
}

// Reads a deck with the listing, log and console on files; keeps what they received.
struct DeckRun {
  // readDeck always overwrites this with the value readPlateDeck returns.
  ErrorCode code = -1;
  PlateModel model;
  std::vector<std::string> listing, log, console;
  std::string detail;
};

DeckRun readDeck(const std::string& text) {
  testing::TempDir dir;
  // Only the listing, log and console members are opened below, each on its own file in the
  // temporary directory.
  const PlateChannels ch{40, 0, 41, 0, 42};
  openChannel(ch.listing, dir.file("lst"), OpenMode::TextOutput);
  openChannel(ch.log, dir.file("log"), OpenMode::TextOutput);
  openChannel(ch.console, dir.file("con"), OpenMode::TextOutput);
  FreeFormatInput in;
  in.assign(text, "cap.deck");
  // Cleared first so that the detail kept below comes from this read alone.
  clearErrorDetail();
  DeckRun run;
  run.code = readPlateDeck(in, ch, run.model);
  run.detail = errorDetail();
  // Cleared again so that the next read, in this test or another, starts with no detail.
  clearErrorDetail();
  // The channels are closed before the files are read back, so everything written to them is in
  // the files.
  for (int c : {ch.listing, ch.log, ch.console}) closeChannel(c);
  run.listing = testing::readLines(dir.file("lst"));
  run.log = testing::readLines(dir.file("log"));
  run.console = testing::readLines(dir.file("con"));
  return run;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Pads with spaces up to `width` and never shortens the text. The title comes back padded to 72
// characters, and each line of the post-disaster listing is padded to 80.
std::string padded(std::string text, std::size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

// Control record fields, in order: NPOIN NELEM NMATS NNODE NGAUS NVFIX NNLOD NNSTI NDLOD NDSTI
// NCLOD NCSTI NEDLOD NEDSTI NCTSTI IPILE. The time record holds DT TINI TEND DTMIN MAXITER TOLER.
TEST(PlateDeck, EverySectionIsReadIntoItsPlace) {
  const DeckRun run = readDeck(textOf(kDeck));
  ASSERT_EQ(run.code, kOk) << run.detail;
  const PlateModel& m = run.model;
  EXPECT_EQ(m.title, padded("TEST PLATE DECK", 72));
  EXPECT_EQ(m.control.NPOIN, 13);
  EXPECT_EQ(m.control.NCTSTI, 2);
  EXPECT_EQ(m.control.IPILE, 1);
  // 8 nodes per element × 6 freedoms per node = 48.
  EXPECT_EQ(m.control.NEVAB(), 48);
  EXPECT_EQ(m.time.DTMIN, 0.01);
  EXPECT_EQ(m.time.MAXITER, 20);
  EXPECT_EQ(m.time.TOLER, 0.001);
  // Elements and nodes are indexed by their deck number starting at 1. Element 2's record "2 2 1 3
  // 5 13 11 4 8 12 7" gives label 2, material 1, and the eighth node (slot 7) is 7.
  EXPECT_EQ(m.elements[2].label, 2);
  EXPECT_EQ(m.elements[2].nodes[7], 7);
  // Node 12's record "12 112 3.0 2.0" is number, label, x, y.
  EXPECT_EQ(m.nodes[12].label, 112);
  EXPECT_EQ(m.nodes[12].x, 3.0);
  EXPECT_EQ(m.nodes[12].y, 2.0);
  ASSERT_EQ(m.restraints.size(), 1u);
  // A restraint record is the node, six 0/1 codes, then six fixed values.
  EXPECT_EQ(m.restraints[0].codes, (std::array<int, 6>{1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(m.restraints[0].values[2], 0.5);
  EXPECT_EQ(m.materials[1].E, 3.0e7);
  EXPECT_EQ(m.materials[1].t, 0.5);
  EXPECT_EQ(m.nodalLoads[0].node, 5);
  EXPECT_EQ(m.nodalStiffnesses[0].values[2], 1000.0);
  EXPECT_EQ(m.distributedLoads[0].values[2], -2.0);
  EXPECT_EQ(m.distributedStiffnesses[0].element, 2);
  EXPECT_EQ(m.edgeLoads[0].side, 2);
  EXPECT_EQ(m.edgeStiffnesses[0].values[1], 50.0);
  // Points located: (1.5, 0.5) in element 1 at ξ = 0.5, η = -0.5; (3.5, 1.5) in element 2;
  // a pile point beyond the plate in none.
  EXPECT_EQ(m.concentratedLoads[0].element, 1);
  // Element 1 spans x 0-2 and y 0-2, so its centre is (1, 1) and its half-width is 1. This gives ξ
  // = (1.5 − 1)/1 = 0.5 and η = (0.5 − 1)/1 = −0.5.
  EXPECT_NEAR(m.concentratedLoads[0].xi, 0.5, 1e-12);
  EXPECT_NEAR(m.concentratedLoads[0].eta, -0.5, 1e-12);
  EXPECT_EQ(m.concentratedStiffnesses[0].element, 2);
  EXPECT_EQ(m.pilePoints[0].element, 1);
  // Pile point (7.0, 1.5) lies beyond x = 4, so no element holds it and element stays 0.
  EXPECT_EQ(m.pilePoints[1].element, 0);
}

TEST(PlateDeck, EchoLinesAreLaidOutAsTheirLayouts) {
  const DeckRun run = readDeck(textOf(kDeck));
  ASSERT_EQ(run.code, kOk) << run.detail;
  // These 20 lines are the exact start of the listing: the title, the three control lines and the
  // time line, each followed by blank lines, then the element echo and the first node line. NTYPE,
  // NDOFN, NDIME and NSTRE are echoed although the deck does not give them.
  const std::vector<std::string> expected = {
      padded("TEST PLATE DECK", 72),
      "",
      "",
      " NPOIN =  13     NELEM =   2     NVFIX =   1     NCASE =   1     NTYPE =   0"
      "     NNODE =   8     NDOFN =   6",
      "",
      " NMATS =   1     NPROP =   3     NGAUS =   2     NDIME =   2     NSTRE =   8"
      "     NEVAB =  48",
      "",
      " NNLOD =   1     NNSTI =   1     NDLOD =   1     NDSTI =   1     NCLOD =   1"
      "     NCSTI =   1 NCTSTI =   2",
      "",
      "    DT =    1.0000      TINI =    0.0000     TEND  =    1.0000     DTMIN =    0.0100"
      "     MAXITER =   20",
      "",
      "",
      " ELEMENT   PROPERTY      NODE NUMBERS",
      "       1       1       1       3      11       9       2       7      10       6",
      "       2       1       3       5      13      11       4       8      12       7",
      "",
      "",
      "   NODAL POINT COORDINATES",
      "     NODE          X            Y",
      "      101       0.0000       0.0000",
  };
  ASSERT_GE(run.listing.size(), expected.size());
  // Only the first 20 lines are compared exactly. The lines in `chosen` below may appear anywhere.
  EXPECT_EQ(std::vector<std::string>(run.listing.begin(), run.listing.begin() + 20), expected);
  // The restraint codes 1 1 1 0 0 0 are printed joined as 111000, and the reals in E format with a
  // leading zero.
  const std::vector<std::string> chosen = {
      "      113       4.0000       2.0000",
      "    NODF  CODF       FIXED VALUES",
      "       1  111000  0.00000E+00  0.00000E+00  0.50000E+00  0.00000E+00  0.00000E+00"
      "  0.00000E+00",
      "  NUMBER       YOUNG MODULUS POISSON RATIO   THICKNESS   ",
      "     1         0.300000E+08  0.200000E+00  0.500000E+00",
      "    NODE,           VALUES",
      "       5    0.00000E+00  0.00000E+00 -0.10000E+02  0.00000E+00  0.00000E+00"
      "  0.00000E+00",
      "  ELEMENT           VALUES",
      "       2    0.00000E+00  0.00000E+00  0.50000E+03  0.00000E+00  0.00000E+00"
      "  0.00000E+00",
      "     X        Y            VALUES",
      "     1.5000    0.5000    0.00000E+00  0.00000E+00 -0.10000E+03  0.00000E+00"
      "  0.00000E+00  0.00000E+00",
      "   ELEM    SIDE    DOF             VALUES",
      "       2       2       3   -0.10000E+01 -0.10000E+01 -0.10000E+01",
      "       1       4       3    0.50000E+02  0.50000E+02  0.50000E+02",
      " CONCENTRATED TOTAL STIFFNESSES",
      "       X          Y ",
      "     7.0000    1.5000  ",  // the 2X before the first unused field still stands
      " MAXIMUM FRONTWIDTH ENCOUNTERED =   48",
  };
  for (const std::string& line : chosen) {
    EXPECT_TRUE(contains(run.listing, line)) << "missing: [" << line << "]";
  }
  // Each section heading is accepted with either one or two leading spaces.
  for (const char* heading : {" RESTRAINED NODES", " MATERIAL PROPERTIES", " NODAL LOADS",
                              " NODAL STIFFNESSES", " DISTRIBUTED LOADS",
                              " DISTRIBUTED STIFFNESSES", " CONCENTRATED LOADS",
                              " CONCENTRATED STIFFNESSES", " EDGE LOADS", " EDGE STIFFNESS"}) {
    // A missing heading fails on its own line, and the heading is named in the message.
    EXPECT_TRUE(contains(run.listing, heading) ||
                contains(run.listing, std::string(" ") + heading))
        << heading;
  }
}

// The first 18 lines of kDeck are the title, control, time, 2 element and 13 node lines; the
// material line is appended after them.
TEST(PlateDeck, EmptySectionsHaveNoRecordsAndNoEcho) {
  // Every optional count 0: the deck ends after the materials, and the listing names only
  // the elements, nodes and materials.
  std::vector<std::string> lines(kDeck.begin(), kDeck.begin() + 18);
  lines[1] = "13 2 1 8 2 0 0 0 0 0 0 0 0 0 0 0";
  lines.push_back("1 30000000.0 0.2 0.5");
  const DeckRun run = readDeck(textOf(lines));
  ASSERT_EQ(run.code, kOk) << run.detail;
  EXPECT_TRUE(run.model.restraints.empty());
  EXPECT_TRUE(run.model.pilePoints.empty());
  for (const std::string& line : run.listing) {
    // "STIFFNES" matches both "STIFFNESS" and "STIFFNESSES".
    for (const char* absent : {"RESTRAINED", "LOADS", "STIFFNES", "CONCENTRATED", "EDGE"}) {
      EXPECT_EQ(line.find(absent), std::string::npos) << line;
    }
  }
  EXPECT_TRUE(contains(run.listing, "  MATERIAL PROPERTIES"));
}

// A record may run over several lines, commas may separate values, and values after the last field
// are ignored (99 99, 17.0, "extra words").
TEST(PlateDeck, RecordsMayRunOverLinesAndCarryExtraValues) {
  std::vector<std::string> lines = kDeck;
  // Because this entry holds two newlines, every later physical line moves down by two. Nothing in
  // this test depends on line numbers.
  lines[3] = "1 1 1 1 3 11\n 9 2\n7 10 6 99 99";  // one element record over three lines
  lines[5] = "1, 101, 0.0, 0.0, 17.0 extra words";
  lines[19] = "1\n30000000.0\n0.2 0.5";
  const DeckRun run = readDeck(textOf(lines));
  ASSERT_EQ(run.code, kOk) << run.detail;
  // nodes has 9 slots, and an 8-node element leaves the ninth at 0.
  EXPECT_EQ(run.model.elements[1].nodes, (std::array<int, 9>{1, 3, 11, 9, 2, 7, 10, 6, 0}));
  EXPECT_EQ(run.model.nodes[1].label, 101);
  EXPECT_EQ(run.model.nodes[2].label, 102);
  EXPECT_EQ(run.model.materials[1].t, 0.5);
}

TEST(PlateDeck, NodesComeInAnyOrderAndUnlistedOnesStayAtTheOrigin) {
  // Nodes 2-13 in reverse order, node 1 never given: it keeps (0, 0) and label 0, which is
  // where it belongs; the list ends at the record of node 13.
  std::vector<std::string> lines(kDeck.begin(), kDeck.begin() + 5);
  // Pushes kDeck[17] down to kDeck[6], which are the records of nodes 13 down to 2. The record of
  // node 1 (kDeck[5]) is never added.
  for (int n = 12; n >= 1; --n) lines.push_back(kDeck[5 + static_cast<std::size_t>(n)]);
  lines.insert(lines.end(), kDeck.begin() + 18, kDeck.end());
  // Index 5 holds node 13 and index 16 holds node 2. After the swap node 13 comes last, so only 12
  // node records are read before the restraints, which shows that the list ends at node NPOIN's
  // record rather than after a count of records.
  std::swap(lines[5], lines[16]);  // node 13 last
  const DeckRun run = readDeck(textOf(lines));
  ASSERT_EQ(run.code, kOk) << run.detail;
  EXPECT_EQ(run.model.nodes[1].label, 0);
  EXPECT_EQ(run.model.nodes[1].x, 0.0);
  EXPECT_EQ(run.model.nodes[7].x, 2.0);
  // The node that was never given is still echoed, with label 0 and coordinates (0, 0).
  EXPECT_TRUE(contains(run.listing, "        0       0.0000       0.0000"));
}

TEST(PlateDeck, ControlCheckNamesEachErrorAndListsTheRestOfTheDeck) {
  struct Case {
    const char* control;
    std::vector<int> errors;
  };
  // Expected error numbers, as this test reads them: NPOIN 0 gives 1 and 3; NELEM 1 gives 2; NVFIX
  // 14 gives 3; NNODE 7 gives 6; NNODE 3 gives 2 and 6; NMATS 0 or 3 gives 8; NGAUS 0 or 4 gives
  // 10.
  const std::vector<Case> cases = {
      {"0 2 1 8 2 1 1 1 1 1 1 1 1 1 2 1", {1, 3}},
      {"13 1 1 8 2 1 1 1 1 1 1 1 1 1 2 1", {2}},
      {"13 2 1 8 2 14 1 1 1 1 1 1 1 1 2 1", {3}},
      {"13 2 1 7 2 1 1 1 1 1 1 1 1 1 2 1", {6}},
      {"13 2 1 3 2 1 1 1 1 1 1 1 1 1 2 1", {2, 6}},
      {"13 2 0 8 2 1 1 1 1 1 1 1 1 1 2 1", {8}},
      {"13 2 3 8 2 1 1 1 1 1 1 1 1 1 2 1", {8}},
      {"13 2 1 8 4 1 1 1 1 1 1 1 1 1 2 1", {10}},
      {"13 2 1 8 0 1 1 1 1 1 1 1 1 1 2 1", {10}},
  };
  for (const Case& c : cases) {
    const DeckRun run = readDeck(textOf(changed(kDeck, 1, c.control)));
    EXPECT_EQ(run.code, kFlexibleCapModelError) << c.control;
    std::vector<std::string> diagnosis;
    for (int e : c.errors) {
      char line[40];
      // ERROR%3d right-aligns the number in three columns, so error 3 prints as "ERROR  3".
      std::snprintf(line, sizeof line, " *** DIAGNOSIS BY CHECK1, ERROR%3d", e);
      // Each failing check writes two blank lines and then its diagnosis, in increasing error
      // order. The log and the console receive the same lines.
      diagnosis.insert(diagnosis.end(), {"", "", line});
    }
    EXPECT_EQ(run.log, diagnosis) << c.control;
    EXPECT_EQ(run.console, diagnosis) << c.control;
    // Listing: title, control echo (9 lines), diagnosis, then the rest of the deck.
    std::vector<std::string> tail = diagnosis;
    tail.insert(tail.end(), {"", "", " NOW FOLLOWING A LISTING OF POST-DISASTER DATA CARDS", ""});
    // The deck is read up to the time record before the check stops it, so the unread tail starts
    // at the element records (index 3). Each tail line is echoed after five spaces and padded to
    // 80 characters.
    for (std::size_t k = 3; k < kDeck.size(); ++k) tail.push_back("     " + padded(kDeck[k], 80));
    // The first 10 lines are the title plus the nine lines of the control echo, from its two blank
    // lines through the time line.
    ASSERT_EQ(run.listing.size(), 10 + tail.size()) << c.control;
    EXPECT_EQ(std::vector<std::string>(run.listing.begin() + 10, run.listing.end()), tail)
        << c.control;
    EXPECT_NE(run.detail.find("CONTROL CHECK, ERROR"), std::string::npos) << run.detail;
  }
}

TEST(PlateDeck, MeshCheckCountsEachFault) {
  // Each fault is counted, and the error detail names the first deck line of a record that
  // fails each check (line numbers 1-based: line index k of the deck is line k + 1; a change
  // of two lines moves the lines after it down by one).
  struct Case {
    const char* label;
    std::vector<std::pair<std::size_t, std::string>> changes;  // line index, new text
    std::vector<std::pair<int, int>> counts;                   // error, count
    const char* detail;                                        // the end of the error detail
  };
  const std::string control14 = "14 2 1 8 2 1 1 1 1 1 1 1 1 1 2 1";
  const std::string control14r2 = "14 2 1 8 2 2 1 1 1 1 1 1 1 1 2 1";
  const std::vector<Case> cases = {
      {"two nodes at one place", {{17, "13 113 3.0 2.0"}}, {{13, 1}}, "ERROR 13 (LINE 18)"},
      {"a material beyond the list",
       {{4, "2 2 2 3 5 13 11 4 8 12 7"}},
       {{14, 1}},
       "ERROR 14 (LINE 5)"},
      {"node 0 in an element",
       {{4, "2 2 1 3 5 13 11 4 8 12 0"}},
       {{15, 1}},
       "ERROR 15 (LINE 5)"},
      {"a node beyond NPOIN",
       {{4, "2 2 1 3 5 13 11 4 8 12 -7"}, {3, "1 1 1 1 3 11 9 2 7 10 14"}},
       {{16, 2}, {18, 1}, {19, 1}},
       "ERROR 16 (LINE 4), 18 (LINE 11), 19 (LINE 11)"},
      {"a node twice in an element",
       {{4, "2 2 1 3 5 13 11 4 8 12 11"}},
       {{17, 1}},
       "ERROR 17 (LINE 5)"},
      {"a node in no element",
       {{1, control14}, {17, "13 113 4.0 2.0\n14 114 5.0 0.0"}},
       {{18, 1}, {19, 1}},
       "ERROR 18 (LINE 19), 19 (LINE 19)"},
      {"an unused node at the origin",
       {{1, control14}, {17, "13 113 4.0 2.0\n14 114 0.0 0.0"}},
       {{13, 1}, {18, 1}},
       "ERROR 13 (LINE 19), 18 (LINE 19)"},
      {"an unused node restrained",
       {{1, control14r2},
        {17, "13 113 4.0 2.0\n14 114 5.0 0.0"},
        {18, "1 1 1 1 0 0 0 0 0 0 0 0 0\n14 0 0 1 0 0 0 0 0 0 0 0 0"}},
       {{18, 1}, {19, 1}, {20, 1}},
       "ERROR 18 (LINE 19), 19 (LINE 19), 20 (LINE 21)"},
      {"a restraint beyond NPOIN",
       {{18, "15 1 1 1 0 0 0 0 0 0 0 0 0"}},
       {{22, 1}},
       "ERROR 22 (LINE 19)"},
      {"a restraint that holds nothing",
       {{18, "1 0 0 0 0 0 0 0 0 0 0 0 0"}},
       {{23, 1}},
       "ERROR 23 (LINE 19)"},
      {"a node restrained twice",
       {{1, "13 2 1 8 2 3 1 1 1 1 1 1 1 1 2 1"},
        {18, "1 1 0 0 0 0 0 0 0 0 0 0 0\n1 0 1 0 0 0 0 0 0 0 0 0 0\n1 0 0 1 0 0 0 0 0 0 0 0 0"}},
       {{24, 2}},
       "ERROR 24 (LINE 20)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = kDeck;
    for (const auto& [index, text] : c.changes) lines[index] = text;
    const DeckRun run = readDeck(textOf(lines));
    EXPECT_EQ(run.code, kFlexibleCapModelError) << c.label;
    std::vector<std::string> diagnoses;
    for (const auto& [error, count] : c.counts) {
      char line[80];
      // The error is printed in three columns and the count in five, after fixed spacing.
      std::snprintf(line, sizeof line,
                    " *** DIAGNOSIS BY CHECK2, ERROR%3d       ASSOCIATED NUMBER%5d", error, count);
      diagnoses.push_back(line);
    }
    // Only the CHECK2 lines are kept, in listing order, so the expected list must hold exactly the
    // failing checks in increasing number.
    std::vector<std::string> found;
    for (const std::string& line : run.listing) {
      if (line.find("CHECK2") != std::string::npos) found.push_back(line);
    }
    EXPECT_EQ(found, diagnoses) << c.label;
    // The deck has been read to its end: the listing of the rest is empty.
    ASSERT_GE(run.listing.size(), 3u);
    // The mesh check runs after the whole deck is read, so the banner is followed only by its
    // trailing blank line and no deck lines.
    EXPECT_EQ(run.listing[run.listing.size() - 2],
              " NOW FOLLOWING A LISTING OF POST-DISASTER DATA CARDS")
        << c.label;
    const std::string detail = std::string("MESH CHECK, ") + c.detail;
    ASSERT_GE(run.detail.size(), detail.size()) << c.label;
    // Only the end of the detail is compared. It lists each failing check with the first deck line
    // of a record that fails it.
    EXPECT_EQ(run.detail.substr(run.detail.size() - detail.size()), detail) << c.label;
  }
}

TEST(PlateDeck, AnUnusedNodeIsNamed) {
  std::vector<std::string> lines = kDeck;
  lines[1] = "14 2 1 8 2 1 1 1 1 1 1 1 1 1 2 1";
  // Node 14 is declared and placed at (5, 0), but no element lists it.
  lines[17] = "13 113 4.0 2.0\n14 114 5.0 0.0";
  const DeckRun run = readDeck(textOf(lines));
  EXPECT_EQ(run.code, kFlexibleCapModelError);
  EXPECT_TRUE(contains(run.listing, " CHECK WHY NODE  14 NEVER APPEARS"));
}

TEST(PlateDeck, LastAppearancesAndFrontWidthFollowTheElementOrder) {
  // Four 4-node elements on a 3 × 3 grid of nodes numbered row by row: the front holds at most
  // five nodes (element 2: 2, 5, 4 carried over, 3 and 6 new), 30 freedoms.
  const std::vector<std::string> lines = {
      "FOUR SQUARES",
      "9 4 1 4 2 0 0 0 0 0 0 0 0 0 0 0",
      "1 0 1 0.1 5 0.001",
      "1 1 1 1 2 5 4",
      "2 2 1 2 3 6 5",
      "3 3 1 4 5 8 7",
      "4 4 1 5 6 9 8",
      "1 1 0 0", "2 2 1 0", "3 3 2 0", "4 4 0 1", "5 5 1 1", "6 6 2 1", "7 7 0 2", "8 8 1 2",
      "9 9 2 2",
      "1 1000 0.3 0.1",
  };
  const DeckRun run = readDeck(textOf(lines));
  ASSERT_EQ(run.code, kOk) << run.detail;
  // Five nodes × 6 freedoms = 30.
  EXPECT_EQ(run.model.maxFrontWidth, 30);
  // last[i] is true when slot i is the node's final appearance in element order. Element 2 (2, 3,
  // 6, 5) finishes nodes 2 and 3, because 6 and 5 return in element 4.
  const std::vector<std::array<bool, 4>> last = {
      {true, false, false, false},   // node 1
      {true, true, false, false},    // nodes 2 and 3
      {true, false, false, true},    // nodes 4 and 7
      {true, true, true, true},      // nodes 5, 6, 9, 8
  };
  for (int e = 1; e <= 4; ++e) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(run.model.elements[e].last[i], last[e - 1][i]) << "element " << e << " slot "
                                                               << i + 1;
    }
  }
  EXPECT_TRUE(contains(run.listing, " MAXIMUM FRONTWIDTH ENCOUNTERED =   30"));
}

TEST(PlateDeck, ABadNumberOrAnEarlyEndIsADeckErrorNamingTheLine) {
  struct Case {
    const char* label;
    std::size_t line;
    // An empty text cuts the deck down to its first `line` lines.
    std::string text;  // empty: the deck ends before this line
    const char* detail;
  };
  const std::vector<Case> cases = {
      {"element number beyond NELEM", 4, "3 2 1 3 5 13 11 4 8 12 7",
       "cap.deck, LINE 5: ELEMENT NUMBER 3 OUTSIDE 1 TO 2"},
      {"node number beyond NPOIN", 10, "14 106 0.0 1.0",
       "cap.deck, LINE 11: NODE NUMBER 14 OUTSIDE 1 TO 13"},
      {"restraint code 2", 18, "1 1 2 1 0 0 0 0 0 0 0 0 0",
       "cap.deck, LINE 19: RESTRAINT CODE 2 OUTSIDE 0 TO 1"},
      {"material number 2", 19, "2 30000000.0 0.2 0.5",
       "cap.deck, LINE 20: MATERIAL NUMBER 2 OUTSIDE 1 TO 1"},
      {"nodal load on node 0", 20, "0 0 0 -10.0 0 0 0",
       "cap.deck, LINE 21: NODE NUMBER 0 OUTSIDE 1 TO 13"},
      {"edge side 5", 26, "2 5 3 -1.0 -1.0 -1.0", "cap.deck, LINE 27: SIDE 5 OUTSIDE 1 TO 4"},
      {"edge freedom 7", 27, "1 4 7 50.0 50.0 50.0",
       "cap.deck, LINE 28: FREEDOM 7 OUTSIDE 1 TO 6"},
      {"a word for a number", 19, "1 E 0.2 0.5", "cap.deck, line 20: expected a real for E"},
      {"a deck that ends early", 28, "", "cap.deck, line 29: expected a real for x"},
      {"an empty deck", 0, "",
       "cap.deck, line 1: expected a line for the title, found end of file"},
      {"a negative count", 1, "13 2 1 8 2 1 -1 1 1 1 1 1 1 1 2 1",
       "cap.deck, CONTROL RECORD: NNLOD -1 OUTSIDE 0 TO 1000000"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = kDeck;
    if (c.text.empty()) {
      lines.resize(c.line);
    } else {
      lines[c.line] = c.text;
    }
    const DeckRun run = readDeck(textOf(lines));
    EXPECT_EQ(run.code, kFlexibleCapModelError) << c.label;
    EXPECT_NE(run.detail.find(c.detail), std::string::npos) << c.label << ": " << run.detail;
    bool diagnosed = false;
    for (const std::string& line : run.listing) {
      // Only a line that starts with the reader's diagnosis counts.
      diagnosed = diagnosed || line.find(" *** DIAGNOSIS BY DECK READER: ") == 0;
    }
    EXPECT_TRUE(diagnosed) << c.label;
    EXPECT_TRUE(contains(run.listing, " NOW FOLLOWING A LISTING OF POST-DISASTER DATA CARDS"))
        << c.label;
  }
}

TEST(PlateDeck, ADamagedDeckIsReadOrRefusedNeverMisread) {
  // Every word of the deck in turn replaced by a value that may not belong there (a large or
  // negative number, 0, a real, a word), and every line in turn removed: the reader accepts
  // the deck or refuses it with the flexible cap model error and a diagnosis, and an accepted
  // deck holds only node, element and material numbers within their ranges.
  const std::vector<std::string> replacements = {"0", "-3", "99999", "2.5", "x", "1e300"};
  std::vector<std::string> decks;
  // Each line adds one deck for its removal and six decks for every word on it.
  for (std::size_t line = 0; line < kDeck.size(); ++line) {
    decks.push_back(textOf(changed(kDeck, line, "")));
    std::vector<std::string> words;
    std::string word;
    // The trailing space flushes the last word. Words split on spaces only, which is enough
    // because kDeck uses no commas.
    for (char ch : kDeck[line] + " ") {
      if (ch != ' ') {
        word += ch;
      } else if (!word.empty()) {
        words.push_back(word);
        word.clear();
      }
    }
    for (std::size_t w = 0; w < words.size(); ++w) {
      for (const std::string& r : replacements) {
        std::string text;
        for (std::size_t k = 0; k < words.size(); ++k) {
          // The line is rebuilt with single spaces, with word w swapped for r.
          text += (k ? " " : "") + (k == w ? r : words[k]);
        }
        decks.push_back(textOf(changed(kDeck, line, text)));
      }
    }
  }
  int accepted = 0;
  for (const std::string& deck : decks) {
    DeckRun run;  // no listing: the channels are left out
    FreeFormatInput in;
    in.assign(deck, "cap.deck");
    clearErrorDetail();
    // Every channel in PlateChannels{} is value-initialized, and none of them is opened in this
    // test.
    run.code = readPlateDeck(in, PlateChannels{}, run.model);
    run.detail = errorDetail();
    clearErrorDetail();
    // A refused deck must come back with exactly the flexible cap model error and a non-empty
    // detail.
    if (run.code != kOk) {
      EXPECT_EQ(run.code, kFlexibleCapModelError);
      EXPECT_FALSE(run.detail.empty());
      continue;
    }
    ++accepted;
    const PlateModel& m = run.model;
    // An accepted deck is checked only for the numbers that index other lists: element materials
    // and element nodes.
    for (int e = 1; e <= m.control.NELEM; ++e) {
      EXPECT_GE(m.elements[e].material, 1);
      EXPECT_LE(m.elements[e].material, m.control.NMATS);
      for (int i = 0; i < m.control.NNODE; ++i) {
        EXPECT_GE(m.elements[e].nodes[i], 1);
        EXPECT_LE(m.elements[e].nodes[i], m.control.NPOIN);
      }
    }
  }
  // Damage to values (coordinates, loads, labels) leaves a deck that reads.
  EXPECT_GT(accepted, 50);
}

// Field by field, reals within a relative `tolerance`.
void expectSameModel(const PlateModel& a, const PlateModel& b, double tolerance) {
  // The tolerance is relative to |x|. With tolerance 0, or with x = 0, y must equal x exactly: x =
  // 0 and y = 1e-300 fails.
  auto near = [&](double x, double y) { return std::fabs(x - y) <= tolerance * std::fabs(x); };
  EXPECT_EQ(a.title, b.title);
  const PlateControl &p = a.control, &q = b.control;
  // All 16 control counts are compared in the control record's field order.
  EXPECT_EQ(std::vector<int>({p.NPOIN, p.NELEM, p.NMATS, p.NNODE, p.NGAUS, p.NVFIX, p.NNLOD,
                              p.NNSTI, p.NDLOD, p.NDSTI, p.NCLOD, p.NCSTI, p.NEDLOD, p.NEDSTI,
                              p.NCTSTI, p.IPILE}),
            std::vector<int>({q.NPOIN, q.NELEM, q.NMATS, q.NNODE, q.NGAUS, q.NVFIX, q.NNLOD,
                              q.NNSTI, q.NDLOD, q.NDSTI, q.NCLOD, q.NCSTI, q.NEDLOD, q.NEDSTI,
                              q.NCTSTI, q.IPILE}));
  EXPECT_TRUE(near(a.time.DT, b.time.DT) && near(a.time.TINI, b.time.TINI) &&
              near(a.time.TEND, b.time.TEND) && near(a.time.DTMIN, b.time.DTMIN) &&
              near(a.time.TOLER, b.time.TOLER) && a.time.MAXITER == b.time.MAXITER);
  ASSERT_EQ(a.elements.size(), b.elements.size());
  // The loop starts at 1, matching the 1-based numbering the tests use for elements, nodes and
  // materials.
  for (std::size_t e = 1; e < a.elements.size(); ++e) {
    EXPECT_EQ(a.elements[e].label, b.elements[e].label);
    EXPECT_EQ(a.elements[e].material, b.elements[e].material);
    EXPECT_EQ(a.elements[e].nodes, b.elements[e].nodes);
    // The last-appearance flags are compared too, so both models must have been through
    // readPlateDeck, which marks them.
    EXPECT_EQ(a.elements[e].last, b.elements[e].last);
  }
  ASSERT_EQ(a.nodes.size(), b.nodes.size());
  for (std::size_t n = 1; n < a.nodes.size(); ++n) {
    EXPECT_EQ(a.nodes[n].label, b.nodes[n].label);
    EXPECT_TRUE(near(a.nodes[n].x, b.nodes[n].x) && near(a.nodes[n].y, b.nodes[n].y)) << n;
  }
  auto sameSix = [&](const Vector6& x, const Vector6& y) {
    for (int k = 0; k < 6; ++k) {
      if (!near(x[k], y[k])) return false;
    }
    return true;
  };
  ASSERT_EQ(a.restraints.size(), b.restraints.size());
  for (std::size_t k = 0; k < a.restraints.size(); ++k) {
    EXPECT_EQ(a.restraints[k].node, b.restraints[k].node);
    EXPECT_EQ(a.restraints[k].codes, b.restraints[k].codes);
    EXPECT_TRUE(sameSix(a.restraints[k].values, b.restraints[k].values));
  }
  ASSERT_EQ(a.materials.size(), b.materials.size());
  for (std::size_t k = 1; k < a.materials.size(); ++k) {
    const PlateMaterial &x = a.materials[k], &y = b.materials[k];
    EXPECT_TRUE(near(x.E, y.E) && near(x.nu, y.nu) && near(x.t, y.t));
  }
  // Both vectors hold records of one type, since the braced list needs a single pair type, so one
  // loop serves both sections.
  for (const auto& [x, y] : {std::pair{&a.nodalLoads, &b.nodalLoads},
                             std::pair{&a.nodalStiffnesses, &b.nodalStiffnesses}}) {
    ASSERT_EQ(x->size(), y->size());
    for (std::size_t k = 0; k < x->size(); ++k) {
      EXPECT_EQ((*x)[k].node, (*y)[k].node);
      EXPECT_TRUE(sameSix((*x)[k].values, (*y)[k].values));
    }
  }
  for (const auto& [x, y] : {std::pair{&a.distributedLoads, &b.distributedLoads},
                             std::pair{&a.distributedStiffnesses, &b.distributedStiffnesses}}) {
    ASSERT_EQ(x->size(), y->size());
    for (std::size_t k = 0; k < x->size(); ++k) {
      EXPECT_EQ((*x)[k].element, (*y)[k].element);
      EXPECT_TRUE(sameSix((*x)[k].values, (*y)[k].values));
    }
  }
  // Concentrated loads, concentrated stiffnesses and pile points share one record type holding x,
  // y, six values and the locating element.
  for (const auto& [x, y] : {std::pair{&a.concentratedLoads, &b.concentratedLoads},
                             std::pair{&a.concentratedStiffnesses, &b.concentratedStiffnesses},
                             std::pair{&a.pilePoints, &b.pilePoints}}) {
    ASSERT_EQ(x->size(), y->size());
    for (std::size_t k = 0; k < x->size(); ++k) {
      EXPECT_TRUE(near((*x)[k].x, (*y)[k].x) && near((*x)[k].y, (*y)[k].y));
      EXPECT_TRUE(sameSix((*x)[k].values, (*y)[k].values));
      EXPECT_EQ((*x)[k].element, (*y)[k].element);
    }
  }
  for (const auto& [x, y] : {std::pair{&a.edgeLoads, &b.edgeLoads},
                             std::pair{&a.edgeStiffnesses, &b.edgeStiffnesses}}) {
    ASSERT_EQ(x->size(), y->size());
    for (std::size_t k = 0; k < x->size(); ++k) {
      EXPECT_EQ((*x)[k].element, (*y)[k].element);
      EXPECT_EQ((*x)[k].side, (*y)[k].side);
      EXPECT_EQ((*x)[k].freedom, (*y)[k].freedom);
      for (int v = 0; v < 3; ++v) EXPECT_TRUE(near((*x)[k].values[v], (*y)[k].values[v]));
    }
  }
  // maxFrontWidth is compared as well, so the front width found on the second read must match the
  // first.
  EXPECT_EQ(a.maxFrontWidth, b.maxFrontWidth);
}

TEST(PlateDeck, AWrittenDeckReadsBackAsTheSameModel) {
  // The deck above, and one whose coordinates and values have no short decimal form.
  const DeckRun first = readDeck(textOf(kDeck));
  ASSERT_EQ(first.code, kOk) << first.detail;
  PlateModel odd = first.model;
  for (std::size_t n = 1; n < odd.nodes.size(); ++n) {
    // sin(n)/7 and cos(2n)/9 give coordinates with no short decimal form.
    odd.nodes[n].x += std::sin(1.0 * static_cast<double>(n)) / 7.0;
    odd.nodes[n].y += std::cos(2.0 * static_cast<double>(n)) / 9.0;
  }
  odd.materials[1].E = 1.0 / 3.0e-7;
  odd.concentratedLoads[0].values[2] = -100.0 / 3.0;
  odd.time.DT = 1.0 / 3.0;
  struct Case {
    const char* label;
    const PlateModel& model;
    double tolerance;
  };
  // The tolerance 1e-15 follows from the 16 significant digits the writer uses: rounding in the
  // 16th digit is at most 5e-16 relative. Short decimals must come back exactly, with tolerance 0.
  for (const Case& c : {Case{"decimal values", first.model, 0.0},
                        Case{"values of every digit", odd, 1e-15}}) {
    testing::TempDir dir;
    // Channel 43 is kept apart from the three channels readDeck opens. It is closed before the
    // file is read back, so the whole deck is in the file.
    ASSERT_TRUE(openChannel(43, dir.file("cap.deck"), OpenMode::TextOutput));
    writePlateDeck(43, c.model);
    closeChannel(43);
    const DeckRun again = readDeck(testing::readFile(dir.file("cap.deck")));
    ASSERT_EQ(again.code, kOk) << c.label << ": " << again.detail;
    expectSameModel(c.model, again.model, c.tolerance);
  }
}

}  // namespace
}  // namespace tavro
