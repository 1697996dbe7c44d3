/*
 * Exercises readInputFile by building an input data file from the sections of a base model,
 * editing one or more sections, and reading the text from memory under the name "case.inp". Each
 * case then checks the fields of the model, the error code, and the error detail text, whose
 * messages name that file and the 1-based input line at fault. The fixture opens the runtime
 * status file before each test, since the reader writes its section trace there. After each test
 * it closes every channel, clears the error detail and removes its temporary directory, so no test
 * sees the files or the message of another. Reads made through the fixture's read() pass no
 * collected list and stop at the first error. The collecting tests call readInputFile with a
 * vector and check the order of the messages gone past and the one that ended the reading.
 */
#include "input/input_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "io/channels.h"
#include "protocol/unit_labels.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;

// Twenty-five integers, each equal to its own position, used wherever the file needs a line of 25
// output selection flags. A check such as outputSelection(k) == k then proves that every flag
// reached its own slot and none was shifted.
const std::string kFlags =
    "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25\n";

// An input data file section by section, so that a test can change one section.
struct InputText {
  // The two title lines. The members are kept in the order the sections appear in the file. A
  // member set to an empty string drops its lines completely, which the truncation and capacity
  // tests use to end the file early.
  std::string titles;
  std::string control;
  std::string cap;
  std::string loadCases;
  std::string combinations;
  std::string sets;
  std::string groups;
  std::string properties;
  std::string sections;
  std::string soil;
  // Sections after record F, read only when a switch of record A turns them on. The base leaves
  // this empty, so the base file ends with the last soil point line.
  std::string optional;

  // Joins the sections in member order, which is the file order. The cutAfter helper of the
  // capacity test lists the members in this same order to blank everything after a chosen section.
  std::string text() const {
    return titles + control + cap + loadCases + combinations + sets + groups + properties +
           sections + soil + optional;
  }
};

// One pile of one property in one clay layer, one load case with a concentrated and a
// distributed load. Every switch of record A is 0. The line numbers are those of the file.
InputText baseInput() {
  // The trailing comments give the input line number that error messages cite for each line. The
  // letters a to j mark the successive reads of one load case.
  InputText t;
  t.titles = "BASE MODEL\n"           // 1
             "SECOND LINE\n";         // 2
  // Record A holds sixteen integers. Only the first two are nonzero (unitsCode 1 and analysisType
  // 3, as the first test checks), so no extra control line, cap line or optional section follows.
  t.control = "A\n"                   // 3
              "1 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";  // 4
  t.cap = "B\n"                       // 5
          "120.0 96.0 36.0\n";        // 6
  // The count line "1 0 0 0 0" gives one load case and a zero envelope switch, so no flags line
  // follows it. Read h counts one concentrated load of nine reals, read i counts one distributed
  // load, and read j counts no stiffness values, so nothing more is read for the case.
  t.loadCases = "C1\n"                // 7
                "1 0 0 0 0\n"         // 8
                "11 12 13 0 25 100 200\n"  // 9   a
                "0.001 0.00001 1.0 0.1\n"  // 10  b
                "CASE ONE\n"               // 11  c
                "3 0 1 1 41 42 1\n"        // 12  d
                "2 5 1.5 1 0.01 0.001 1 0\n"  // 13  e
                "77\n" +                   // 14  f
                kFlags +                   // 15  g
                "1\n"                      // 16  h
                "1000.0 5000.0 -20000.0 3000.0 4000.0 500.0 10.0 20.0 30.0\n"  // 17
                "1\n"                      // 18  i
                "7 1 1 1 0 1 0.5 1 0.25\n"  // 19
                "0\n";                     // 20  j
  // A combination count of 0 with every other value 0 makes this section its heading and this one
  // line.
  t.combinations = "C2\n"             // 21
                   "0 0 0 0 0\n";     // 22
  // One distributed load set holding two points, each a depth and a load. Distributed load 1 of
  // the case refers to it by setY and setZ.
  t.sets = "C3\n"                     // 23
           "1\n"                      // 24
           "2\n"                      // 25
           "0.0 10.0\n"               // 26
           "600.0 12.5\n";            // 27
  // One pile in the three-dimensional layout: eight integers, then seven reals, then six reals.
  // The third integer, 1, refers to the pile property of record E1, which comes later and is
  // checked only once E1 has been read.
  t.groups = "D\n"                    // 28
             "1\n"                    // 29
             "1 2 1 0 0 0 0 5\n"      // 30
             "0.0 0.0 1.0 1.0 1.0 1.0 1.0\n"  // 31
             "0.0 0.0 0.0 0.0 90.0 0.0\n";    // 32
  // One property with one section. The line "50 600.0 1" holds increments, length and pile type.
  // The section line holds from, to, cross section, modulus and two integers that the range test
  // names nlEISetY and nlEISetZ.
  t.properties = "E1\n"               // 33
                 "1\n"                // 34
                 "1 1\n"              // 35
                 "50 600.0 1\n"       // 36
                 "0.0 600.0 1 29000000.0 0 0\n";  // 37
  // One cross section. Its third integer gives the section type, and the name line follows. The
  // eight- and ten-value lines are the top values. The last integer, 0, is the taper count, so no
  // line of bottom values follows.
  t.sections = "E2\n"                 // 38
               "1\n"                  // 39
               "1 1 1\n"              // 40
               "PIPE16\n"             // 41
               "16.0 15.0 0.1 0.2 0.3 0.4 0.5 0.6\n"  // 42
               "11200000.0 24.35 731.0 732.0 0.7 1462.0 2.0E6 3.0E4 0.8 0\n";  // 43
  // One layer of type 1, running from 0 to 720. "2 9" asks for two point lines (top, then bottom)
  // of nine values each.
  t.soil = "F\n"                      // 44
           "1\n"                      // 45
           "1 1\n"                    // 46
           "0.0 720.0\n"              // 47
           "2 9\n"                    // 48
           "0.036 1.5 0.0 0.0 0.0 0.01 0.0 0.0 0.0\n"  // 49
           "0.040 3.0 0.0 0.0 0.0 0.005 0.0 0.0 0.0\n";  // 50
  return t;
}

/// Record A with the given integers in place of the base's sixteen.
std::string controlRecord(const std::string& values) { return "A\n" + values + "\n"; }

// Replaces the one occurrence of `from` in `text`.
void replaceIn(std::string& text, const std::string& from, const std::string& to) {
  // Both assertions stop a case whose edit text does not appear, or appears more than once, so an
  // edit can never change some other line unnoticed. ASSERT inside this void helper returns only
  // from the helper, but the failure is still recorded for the test.
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << "not in the section: " << from;
  ASSERT_EQ(text.find(from, at + 1), std::string::npos) << "more than once: " << from;
  text.replace(at, from.size(), to);
}

// The 1-based number of the first line of `text` equal to `line`.
int lineOf(const std::string& text, const std::string& line) {
  // Counts lines from 1, as the reader's messages do. When no line matches, it records a failure
  // and returns 0, so the message comparison that follows fails as well instead of passing by
  // chance.
  std::istringstream lines(text);
  std::string l;
  for (int n = 1; std::getline(lines, l); ++n) {
    if (l == line) return n;
  }
  ADD_FAILURE() << "no line " << line;
  return 0;
}

// Fixed-length text fields read back through view() at their full width (80 for titles and names,
// 32 for load type names). The expected text is therefore padded with blanks. For example, "A"
// becomes "A" followed by 79 blanks.
std::string padded(const std::string& text, std::size_t width) {
  std::string out = text;
  out.resize(width, ' ');
  return out;
}

// Read in binary mode so that the bytes of an unformatted curve data file come back exactly as
// written, with no newline translation.
std::string fileContents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream out;
  out << file.rdbuf();
  return out.str();
}

class InputReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory name joins the process id and the test name. Runs of the suite at the same
    // time, and different tests within one run, therefore never write the same status or curve
    // file.
    dir_ = fs::temp_directory_path() /
           ("tavro_input_reader_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    statusPath_ = dir_ / "status.txt";
    curvePath_ = dir_ / "curves.dat";
    // The reader writes its section trace on the status channel, so that channel must be open
    // before any read. ASSERT stops the test here if it cannot be opened.
    ASSERT_TRUE(openChannel(kStatusFile, statusPath_.string(), OpenMode::TextOutput));
    model_ = std::make_unique<AnalysisModel>();
  }
  void TearDown() override {
    // Closing every channel, including the curve data channel the reader opens, comes before
    // remove_all, so no open channel still refers to a file of the directory being removed.
    closeAllChannels();
    clearErrorDetail();
    fs::remove_all(dir_);
  }

  // Clears the error detail first, so that a message left by an earlier read in the same loop
  // cannot be taken for this one. assign replaces the text held by in_ and names it "case.inp",
  // the prefix of every expected message. No collected list is passed, so the read stops at its
  // first error.
  ErrorCode read(const std::string& text) {
    clearErrorDetail();
    in_.assign(text, "case.inp");
    return readInputFile(in_, *model_, curvePath_.string());
  }
  ErrorCode read(const InputText& t) { return read(t.text()); }

  // Closes the status channel first so that every record written so far is in the file. Nothing
  // more can be traced in the test after this call.
  std::vector<std::string> statusLines() {
    closeChannel(kStatusFile);
    std::vector<std::string> lines;
    std::istringstream text(fileContents(statusPath_));
    for (std::string l; std::getline(text, l);) lines.push_back(l);
    return lines;
  }

  fs::path dir_;
  fs::path statusPath_;
  fs::path curvePath_;
  FreeFormatInput in_;
  std::unique_ptr<AnalysisModel> model_;
};

// Reads the unedited base file and checks that each value of each section lands in its own field.
// Indexes are 1-based throughout: row 1 is the first row of each table.
TEST_F(InputReaderTest, BaseInputLandsInItsFields) {
  ASSERT_EQ(read(baseInput()), kOk) << errorDetail();
  const AnalysisModel& m = *model_;
  EXPECT_EQ(m.title.view(), padded("BASE MODEL", 80));
  EXPECT_EQ(m.secondTitle.view(), padded("SECOND LINE", 80));
  EXPECT_EQ(m.control.unitsCode, 1);
  EXPECT_EQ(m.control.analysisType, 3);
  EXPECT_EQ(m.cap.capLength, 120.0);
  EXPECT_EQ(m.cap.capWidth, 96.0);
  EXPECT_EQ(m.cap.capThickness, 36.0);

  ASSERT_EQ(m.nLoadCases, 1);
  // The case's values are stored in the integer slots lci, and the named accessors read those
  // slots. The checks mix both forms to pin the slot each value goes to.
  const LoadCase& lc = m.loadCases[1];
  EXPECT_EQ(lc.name.view(), padded("CASE ONE", 80));
  // Read a: LCI 1-7.
  EXPECT_EQ(lc.lci[1], 11);
  EXPECT_EQ(lc.lci[3], 13);
  EXPECT_EQ(lc.loadingType(), 0);
  EXPECT_EQ(lc.cycles(), 25);
  EXPECT_EQ(lc.maxFoundationIterations(), 100);
  EXPECT_EQ(lc.maxPileIterations(), 200);
  // Read b: LCR 1-4.
  EXPECT_EQ(lc.capTolerance(), 0.001);
  EXPECT_EQ(lc.pileDeflectionTolerance(), 0.00001);
  EXPECT_EQ(lc.incrementFactor(), 1.0);
  EXPECT_EQ(lc.minimumIncrementFactor(), 0.1);
  // Read d: LCI 8-14.
  EXPECT_EQ(lc.loadType(), 3);
  EXPECT_EQ(lc.stiffnessMode(), 0);
  EXPECT_EQ(lc.computeStiffness(), 1);
  EXPECT_EQ(lc.diagonalStiffnessOnly(), 1);
  EXPECT_EQ(lc.lci[12], 41);
  EXPECT_EQ(lc.lci[13], 42);
  EXPECT_EQ(lc.globalAxialAsHeadLoad(), 1);
  // Read e, mixing LCI and LCR columns.
  EXPECT_EQ(lc.printOption(), 2);
  EXPECT_EQ(lc.printEveryNodes(), 5);
  EXPECT_EQ(lc.scaleFactor(), 1.5);
  EXPECT_EQ(lc.separateCapTolerances(), 1);
  EXPECT_EQ(lc.capDeflectionTolerance(), 0.01);
  EXPECT_EQ(lc.capRotationTolerance(), 0.001);
  EXPECT_EQ(lc.axialLoadVariation(), 1);
  EXPECT_EQ(lc.skipCase(), 0);
  EXPECT_EQ(lc.lci[23], 77);
  // Each flag of read g equals its position, so a value shifted by one slot would fail here.
  for (int k = 1; k <= 25; ++k) EXPECT_EQ(lc.outputSelection(k), k);
  // The 25th flag is also read directly from lci slot 50, the same value outputSelection(25)
  // gives.
  EXPECT_EQ(lc.lci[50], 25);
  // Loads.
  ASSERT_EQ(lc.nConcentratedLoads(), 1);
  const ConcentratedLoad& p = lc.concentratedLoads[1];
  EXPECT_EQ(p.verticalX, 1000.0);
  EXPECT_EQ(p.horizontalY, 5000.0);
  EXPECT_EQ(p.momentZ, -20000.0);
  EXPECT_EQ(p.horizontalZ, 3000.0);
  EXPECT_EQ(p.momentY, 4000.0);
  EXPECT_EQ(p.momentX, 500.0);
  // Of the nine reals of the load line, the first six are checked by name and the ninth, 30.0,
  // through pointZ.
  EXPECT_EQ(p.pointZ, 30.0);
  ASSERT_EQ(lc.nDistributedLoads(), 1);
  const DistributedLoad& d = lc.distributedLoads[1];
  EXPECT_EQ(d.identifier, 7);
  EXPECT_EQ(d.setY, 1);
  EXPECT_EQ(d.factorY, 0.5);
  EXPECT_EQ(d.setZ, 1);
  EXPECT_EQ(d.factorZ, 0.25);
  // Read j held the count 0, so no stiffness value was stored.
  EXPECT_EQ(lc.nStiffnessValues(), 0);

  EXPECT_EQ(m.nCombinations, 0);
  ASSERT_EQ(m.nDistributedLoadSets, 1);
  EXPECT_EQ(m.distributedLoadSets[1].nPoints, 2);
  EXPECT_EQ(m.distributedLoadSets[1].points[2].depth, 600.0);
  EXPECT_EQ(m.distributedLoadSets[1].points[2].load, 12.5);

  ASSERT_EQ(m.nPileGroups, 1);
  const PileGroup& g = m.pileGroups[1];
  EXPECT_EQ(g.connectY, 1);
  EXPECT_EQ(g.connectZ, 2);
  EXPECT_EQ(g.property, 1);
  EXPECT_EQ(g.unusedGroupValue, 5);
  EXPECT_EQ(g.beta, 90.0);

  ASSERT_EQ(m.nPileProperties, 1);
  EXPECT_EQ(m.pileProperties[1].increments, 50);
  EXPECT_EQ(m.pileProperties[1].length, 600.0);
  EXPECT_EQ(m.pileProperties[1].sections[1].modulus, 29000000.0);

  ASSERT_EQ(m.nCrossSections, 1);
  const PileSection& s = m.crossSections[1];
  EXPECT_EQ(s.name.view(), padded("PIPE16", 80));
  EXPECT_EQ(s.values[kDiameter], 16.0);
  EXPECT_EQ(s.values[kWebThickness], 0.6);
  EXPECT_EQ(s.values[kShearModulus], 11200000.0);
  EXPECT_EQ(s.values[kInertiaY], 732.0);
  EXPECT_EQ(s.values[17], 0.8);
  EXPECT_EQ(s.nTaper, 0);

  ASSERT_EQ(m.nSoilLayers, 1);
  EXPECT_EQ(m.soilLayers[1].type, 1);
  EXPECT_EQ(m.soilLayers[1].xBottom, 720.0);
  EXPECT_EQ(m.soilLayers[1].points[1][2], 1.5);
  EXPECT_EQ(m.soilLayers[1].points[2][6], 0.005);
  // No line of the base file holds 19, so this value is set by the reader rather than read.
  EXPECT_EQ(m.curveSpringPoints, 19);
}

TEST_F(InputReaderTest, LayoutEdgeCases) {
  // Each case edits a fresh copy of the base file and then checks the fields that the edit
  // concerns. The loop below also checks that the read succeeded.
  struct Case {
    const char* label;
    std::function<void(InputText&)> edit;
    std::function<void(const AnalysisModel&)> check;
  };
  const std::vector<Case> cases = {
      {"reductionFactorOption 3 adds a line of two movements",
       [](InputText& t) {
         // Option 3 adds a line of two movements directly after record A. The capLength check
         // shows that record B was still read at its place after that extra line.
         t.control = controlRecord("1 3 0 0 0 0 0 3 0 0 0 0 0 0 0 0") + "0.5 -0.75\n";
       },
       [](const AnalysisModel& m) {
         EXPECT_EQ(m.control.reductionFactorOption, 3);
         EXPECT_EQ(m.control.definedMovementY, 0.5);
         EXPECT_EQ(m.control.definedMovementZ, -0.75);
         // The cap's first value is still 120.0, so the movement line did not take any value of
         // record B.
         EXPECT_EQ(m.cap.capLength, 120.0);
       }},
      {"reductionFactorOption 2 has no movement line",
       [](InputText& t) { t.control = controlRecord("1 3 0 0 0 0 0 2 0 0 0 0 0 0 0 0"); },
       [](const AnalysisModel& m) {
         EXPECT_EQ(m.control.reductionFactorOption, 2);
         EXPECT_EQ(m.cap.capLength, 120.0);
       }},
      {"control record written on two lines",
       [](InputText& t) { t.control = "A\n1 3 0 0 0 0 0 0\n0 1 0 9 0 0 0 0\n"; },
       [](const AnalysisModel& m) {
         EXPECT_EQ(m.control.analysisType, 3);
         EXPECT_EQ(m.control.axialLoadFactorOn, 1);
         EXPECT_EQ(m.control.unusedControl, 9);
         EXPECT_EQ(m.cap.capLength, 120.0);
       }},
      {"extra values at the end of a line are skipped",
       [](InputText& t) {
         // Values beyond those a line needs are skipped, and the reader moves to the next line.
         // The 999 and 888 are not taken as the start of record C1, as the one load case read
         // shows.
         t.cap = "B\n120.0 96.0 36.0 999.0 888.0\n";
         // The extra 77 and 88 after the pile type are skipped in the same way. The section line
         // that follows is still read whole, as its to value shows.
         replaceIn(t.properties, "50 600.0 1\n", "50 600.0 1 77 88\n");
       },
       [](const AnalysisModel& m) {
         EXPECT_EQ(m.cap.capThickness, 36.0);
         EXPECT_EQ(m.nLoadCases, 1);
         EXPECT_EQ(m.pileProperties[1].pileType, 1);
         EXPECT_EQ(m.pileProperties[1].sections[1].to, 600.0);
       }},
      {"cross section integers 1 1 3 give type 3",
       [](InputText& t) { replaceIn(t.sections, "1 1 1\n", "1 1 3\n"); },
       [](const AnalysisModel& m) { EXPECT_EQ(m.crossSections[1].type, 3); }},
      {"cross section integers 5 7 0 give type 0",
       [](InputText& t) { replaceIn(t.sections, "1 1 1\n", "5 7 0\n"); },
       [](const AnalysisModel& m) {
         EXPECT_EQ(m.crossSections[1].type, 0);
         EXPECT_EQ(m.crossSections[1].unusedField, 7);
       }},
      {"a quoted cross section name keeps its blanks",
       [](InputText& t) { replaceIn(t.sections, "PIPE16\n", "'HP 14X73'\n"); },
       [](const AnalysisModel& m) {
         EXPECT_EQ(m.crossSections[1].name.view(), padded("HP 14X73", 80));
       }},
      {"a tapered section reads its bottom values",
       [](InputText& t) {
         // A taper count of 1 adds two lines of bottom values. Each bottom value is stored at
         // kBottomValues plus the index its top value has, and the bottom values fill slots 19 to
         // 36.
         replaceIn(t.sections, "0.8 0\n",
                   "0.8 1\n"
                   "20.0 19.0 1.1 1.2 1.3 1.4 1.5 1.6\n"
                   "12000000.0 30.0 900.0 901.0 1.7 1800.0 3.0E6 4.0E4 1.8 5.0\n");
       },
       [](const AnalysisModel& m) {
         const auto& v = m.crossSections[1].values;
         EXPECT_EQ(m.crossSections[1].nTaper, 1);
         EXPECT_EQ(v[kDiameter], 16.0);
         EXPECT_EQ(v[kBottomValues + kDiameter], 20.0);
         EXPECT_EQ(v[kBottomValues + kWebThickness], 1.6);
         EXPECT_EQ(v[kBottomValues + kShearModulus], 12000000.0);
         EXPECT_EQ(v[kBottomValues + kInertiaY], 901.0);
         EXPECT_EQ(v[35], 1.8);
         EXPECT_EQ(v[36], 5.0);
         // Slot 18 was set to 99 before the read and is 0 afterwards, so the reader writes it even
         // for a tapered section.
         EXPECT_EQ(v[18], 0.0);
       }},
      {"with every switch 0 nothing after record F is read",
       [](InputText& t) { t.optional = "N\nNOT PART OF THE INPUT\n1 2 3\n"; },
       [](const AnalysisModel& m) { EXPECT_EQ(m.nPrintedPyCurves, 0); }},
      {"no load cases: the section is its heading and one line",
       [](InputText& t) { t.loadCases = "C1\n0 0 0 0 0\n"; },
       [](const AnalysisModel& m) {
         EXPECT_EQ(m.nLoadCases, 0);
         EXPECT_EQ(m.nDistributedLoadSets, 1);
       }},
      {"a skipped case is still read in full",
       [](InputText& t) {
         // The last integer of read e, skipCase, is set. The case's loads are still read, so the
         // reads of C2 and C3 start at the right line.
         replaceIn(t.loadCases, "2 5 1.5 1 0.01 0.001 1 0\n", "2 5 1.5 1 0.01 0.001 1 1\n");
       },
       [](const AnalysisModel& m) {
         EXPECT_EQ(m.loadCases[1].skipCase(), 1);
         EXPECT_EQ(m.loadCases[1].concentratedLoads[1].horizontalY, 5000.0);
         EXPECT_EQ(m.loadCases[1].distributedLoads[1].factorZ, 0.25);
         EXPECT_EQ(m.nDistributedLoadSets, 1);
       }},
      {"stiffness values one per line",
       [](InputText& t) { replaceIn(t.loadCases, "0.25\n0\n", "0.25\n2\n0.5\n1.0\n"); },
       [](const AnalysisModel& m) {
         EXPECT_EQ(m.loadCases[1].nStiffnessValues(), 2);
         EXPECT_EQ(m.loadCases[1].stiffnessValues[2], 1.0);
         EXPECT_EQ(m.nDistributedLoadSets, 1);
       }},
      {"the load case envelope reads its 25 flags",
       [](InputText& t) { replaceIn(t.loadCases, "C1\n1 0 0 0 0\n", "C1\n1 1 2 3 4\n" + kFlags); },
       [](const AnalysisModel& m) {
         EXPECT_EQ(m.caseEnvelope.enabled, 1);
         EXPECT_EQ(m.caseEnvelope.printOption, 2);
         EXPECT_EQ(m.caseEnvelope.printEveryNodes, 3);
         EXPECT_EQ(m.caseEnvelope.unusedOption, 4);
         EXPECT_EQ(m.caseEnvelope.outputSelection[25], 25);
         EXPECT_EQ(m.loadCases[1].lci[1], 11);
       }},
      {"combination line d ends with 7, line h holds 2: two terms",
       [](InputText& t) {
         // The combination layout: count line with envelope, flags, seven integers, four
         // tolerances, name, then two reduction factors with a value of 7, seven more values, one
         // integer, flags, then the term count 2 and two terms of load case and factor.
         t.combinations = "C2\n"
                          "1 1 1 1 0\n" + kFlags +
                          "21 22 23 1 0 60 120\n"
                          "0.002 0.00002 0.5 0.05\n"
                          "COMBO ONE\n"
                          "0.9 0.8 7\n"
                          "1 4 1 0.02 0.003 1 0\n"
                          "88\n" + kFlags +
                          "2\n"
                          "1 1.25\n"
                          "1 -0.5\n";
       },
       [](const AnalysisModel& m) {
         ASSERT_EQ(m.nCombinations, 1);
         const LoadCombination& c = m.combinations[1];
         EXPECT_EQ(m.combinationEnvelope.enabled, 1);
         EXPECT_EQ(m.combinationEnvelope.outputSelection[1], 1);
         EXPECT_EQ(c.name.view(), padded("COMBO ONE", 80));
         EXPECT_EQ(c.cmi[1], 21);
         EXPECT_EQ(c.maxPileIterations(), 120);
         EXPECT_EQ(c.minimumIncrementFactor(), 0.05);
         EXPECT_EQ(c.bendingReductionFactor(), 0.9);
         EXPECT_EQ(c.shearReductionFactor(), 0.8);
         // The term count comes from the line holding 2. The 7 that ends the reduction factor line
         // is not used as the number of terms.
         EXPECT_EQ(c.nTerms(), 2);
         EXPECT_EQ(c.printOption(), 1);
         EXPECT_EQ(c.printEveryNodes(), 4);
         EXPECT_EQ(c.separateCapTolerances(), 1);
         EXPECT_EQ(c.capDeflectionTolerance(), 0.02);
         EXPECT_EQ(c.capRotationTolerance(), 0.003);
         EXPECT_EQ(c.axialLoadVariation(), 1);
         EXPECT_EQ(c.skipCombination(), 0);
         EXPECT_EQ(c.cmi[14], 88);
         EXPECT_EQ(c.outputSelection(1), 1);
         // The last combination flag lands in cmi slot 40, after the 25 flags begin at 16.
         EXPECT_EQ(c.cmi[40], 25);
         EXPECT_EQ(c.terms[1].factor, 1.25);
         EXPECT_EQ(c.terms[2].loadCase, 1);
         EXPECT_EQ(c.terms[2].factor, -0.5);
         EXPECT_EQ(m.nDistributedLoadSets, 1);
       }},
      {"two-dimensional rows",
       [](InputText& t) {
         // Analysis type 2 switches record D to the two-dimensional layout of three lines per row:
         // six integers, five reals, four reals. The values are stored in pileRows rather than
         // pileGroups.
         t.control = controlRecord("1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
         t.groups = "D\n1\n"
                    "3 4 1 0 0 0\n"
                    "1000.0 36.0 0.8 0.9 1.1\n"
                    "0.0 -24.0 5.0 0.0\n";
         // setZ of a two-dimensional run is never used: 0 is accepted.
         replaceIn(t.loadCases, "7 1 1 1 0 1 0.5 1 0.25\n", "7 1 1 1 0 1 0.5 0 0.0\n");
       },
       [](const AnalysisModel& m) {
         ASSERT_EQ(m.nPileGroups, 1);
         const PileRow& r = m.pileRows[1];
         EXPECT_EQ(r.connection, 3);
         EXPECT_EQ(r.pileCount, 4);
         EXPECT_EQ(r.property, 1);
         EXPECT_EQ(r.spring, 1000.0);
         EXPECT_EQ(r.pileSpacing, 36.0);
         EXPECT_EQ(r.pFactor, 0.8);
         EXPECT_EQ(r.yFactor, 0.9);
         EXPECT_EQ(r.axialLoadFactor, 1.1);
         EXPECT_EQ(r.horizontal, -24.0);
         EXPECT_EQ(r.slope, 5.0);
         // Record E1 is still read after the row, so the row's three lines were consumed exactly.
         EXPECT_EQ(m.nPileProperties, 1);
       }},
      {"p-y curve to print without deflections has no deflection line",
       [](InputText& t) {
         t.control = controlRecord("1 3 0 0 0 0 0 0 0 0 1 0 0 0 0 0");
         // The 11th control value switches on record N. Each curve to print has a line of pile
         // group and depth, then a deflection count. A count of 0 adds no deflection line, so the
         // second curve follows at once.
         t.optional = "N\n2\n"
                      "1 120.0\n"
                      "0\n"
                      "1 240.0\n"
                      "3\n"
                      "0.1 0.5 1.0\n";
       },
       [](const AnalysisModel& m) {
         ASSERT_EQ(m.nPrintedPyCurves, 2);
         EXPECT_EQ(m.printedPyCurves[1].nDeflections, 0);
         EXPECT_EQ(m.printedPyCurves[2].pileGroup, 1);
         EXPECT_EQ(m.printedPyCurves[2].depth, 240.0);
         EXPECT_EQ(m.printedPyCurves[2].nDeflections, 3);
         EXPECT_EQ(m.printedPyCurves[2].deflections[3], 1.0);
       }},
      {"moment-curvature count line 3 12 gives 12 points",
       [](InputText& t) {
         // The 9th control value switches on record J. The property's two set numbers are made 1
         // so they refer to the set read here.
         t.control = controlRecord("1 3 0 0 0 0 0 0 1 0 0 0 0 0 0 0");
         replaceIn(t.properties, "29000000.0 0 0\n", "29000000.0 1 1\n");
         // The line "3 12" gives 12 as the number of points, so twelve lines of moment and
         // curvature follow. The loop writes moment k*1000 and curvature k*1E-5, so point 12 holds
         // 12000 and 12E-5.
         t.optional = "J\n1\n1 1\n100.0\n3 12\n";
         for (int k = 1; k <= 12; ++k) {
           t.optional += std::to_string(k * 1000) + ".0 " + std::to_string(k) + ".0E-5\n";
         }
       },
       [](const AnalysisModel& m) {
         ASSERT_EQ(m.nMomentCurvatureSets, 1);
         const MomentCurvatureCurve& c = m.momentCurvatureSets[1].curves[1];
         EXPECT_EQ(c.axialLoad, 100.0);
         EXPECT_EQ(c.nPoints, 12);
         EXPECT_EQ(c.points[12].moment, 12000.0);
         EXPECT_EQ(c.points[12].curvature, 12.0E-5);
       }},
      {"curve data lists A and B keep their own counts",
       [](InputText& t) {
         // The 15th control value switches on the CURVE DATA section. Its line "4 1 1" gives
         // nCurvePoints, then switches for list A and list B. Each list has its own count followed
         // by one value per line, 2 values for A and 3 for B.
         t.control = controlRecord("1 3 0 0 0 0 0 0 0 0 0 0 0 0 1 0");
         t.optional = "CURVE DATA\n4 1 1\n2\n0.1\n0.2\n3\n1.0\n2.0\n3.0\n";
       },
       [](const AnalysisModel& m) {
         EXPECT_EQ(m.curveData.nCurvePoints, 4);
         EXPECT_EQ(m.curveData.nListA, 2);
         EXPECT_EQ(m.curveData.listA[2], 0.2);
         EXPECT_EQ(m.curveData.nListB, 3);
         EXPECT_EQ(m.curveData.listB[1], 1.0);
         EXPECT_EQ(m.curveData.listB[3], 3.0);
       }},
      {"soil values a point line leaves out read as zero",
       [](InputText& t) {
         // Input axial and torque curves: no load-transfer generation, and a sand
         // criterion reads the first four values only.
         t.control = controlRecord("1 3 0 0 0 1 1 0 0 0 0 0 0 0 0 0");
         // Both curve tables are given for the pile, so no load-transfer generation needs the
         // later soil values. The sand layer (type 4) may then hold four values per point line.
         replaceIn(t.groups, "1 2 1 0 0 0 0 5\n", "1 2 1 0 1 1 0 5\n");
         t.soil = "F\n1\n1 4\n0.0 720.0\n2 4\n0.036 0.0 30.0 60.0\n0.040 0.0 32.0 90.0\n";
         t.optional = "H\n1\n1 2\n0.0 0.0\n1.0 1.0E5\nI\n1\n1 2\n0.0 0.0\n0.01 3.0E6\n";
       },
       [](const AnalysisModel& m) {
         EXPECT_EQ(m.soilLayers[1].nPointValues, 4);
         EXPECT_EQ(m.soilLayers[1].points[2][4], 90.0);
         // The reader zeroes value 6, which the line leaves out. The loop below sets it to 99
         // before the read, so a leftover value would show.
         EXPECT_EQ(m.soilLayers[1].points[2][6], 0.0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    InputText t = baseInput();
    c.edit(t);
    model_ = std::make_unique<AnalysisModel>();
    // What an earlier run would have left in the values the reader sets rather than reads.
    model_->crossSections[1].values[18] = 99.0;
    model_->crossSections[1].values[36] = 99.0;
    model_->soilLayers[1].points[2][6] = 99.0;
    ASSERT_EQ(read(t), kOk) << errorDetail();
    c.check(*model_);
  }
}

// For a section with no taper the reader copies top values 1 to 17 into slots 19 to 35 and zeroes
// slots 18 and 36. Slots 18 and 36 were seeded with 99, so the zeroes show they were written.
TEST_F(InputReaderTest, UniformSectionCopiesTopValuesAndZeroesValue18) {
  model_->crossSections[1].values[18] = 99.0;
  model_->crossSections[1].values[36] = 99.0;
  ASSERT_EQ(read(baseInput()), kOk) << errorDetail();
  const auto& v = model_->crossSections[1].values;
  EXPECT_EQ(v[18], 0.0);
  EXPECT_EQ(v[36], 0.0);
  // For example, k = 1 compares slot 19 with the diameter 16.0, and k = 17 compares slot 35 with
  // 0.8.
  for (int k = 1; k <= 17; ++k) EXPECT_EQ(v[18 + k], v[k]) << "value " << k;
  EXPECT_EQ(v[19], 16.0);
  EXPECT_EQ(v[35], 0.8);
}

TEST_F(InputReaderTest, EveryOptionalSectionInItsOrder) {
  InputText t = baseInput();
  // Switches on N, G, H, I, J, J1, J2 and CURVE DATA together. The edited pile row then refers to
  // one set or curve of each table, and the property's set numbers refer to set 1 of record J.
  t.control = controlRecord("1 3 0 0 1 1 1 0 1 0 1 0 1 1 1 0");
  replaceIn(t.groups, "1 2 1 0 0 0 0 5\n", "1 2 1 1 2 1 1 5\n");
  replaceIn(t.properties, "29000000.0 0 0\n", "29000000.0 1 1\n");
  // Each optional section is written in the order the reader expects. Record J2 gives two points
  // of depth and two movements, which the reader also stores a second time in copy.
  t.optional = "N\n1\n1 60.0\n2\n0.5 1.0\n"
               "G\n1\n1 1\n0.0\n2\n0.0 0.0\n500.0 1.0\n"
               "H\n2\n1 2\n0.0 0.0\n1.0 1.0E5\n2 2\n0.0 0.0\n2.0 2.0E5\n"
               "I\n1\n1 2\n0.0 0.0\n0.01 3.0E6\n"
               "J\n1\n1 1\n0.0\n2 2\n0.0 0.0\n5.0E6 1.0E-3\n"
               "J1\n1\n1 2\n0.0 1.0 1.0\n600.0 0.7 0.8\n"
               "J2\n2\n0.0 1.5 -0.5\n120.0 0.0 0.0\n"
               "CURVE DATA\n8 0 0\n";
  ASSERT_EQ(read(t), kOk) << errorDetail();
  const AnalysisModel& m = *model_;
  EXPECT_EQ(m.printedPyCurves[1].deflections[2], 1.0);
  EXPECT_EQ(m.pyCurveSets[1].curves[1].points[2].p, 500.0);
  EXPECT_EQ(m.pyCurveSets[1].curves[1].points[2].y, 1.0);
  EXPECT_EQ(m.nAxialCurves, 2);
  EXPECT_EQ(m.axialCurves[2].points[2].displacement, 2.0);
  EXPECT_EQ(m.axialCurves[2].points[2].load, 2.0E5);
  EXPECT_EQ(m.torqueCurves[1].points[2].rotation, 0.01);
  EXPECT_EQ(m.torqueCurves[1].points[2].torque, 3.0E6);
  EXPECT_EQ(m.momentCurvatureSets[1].curves[1].points[2].curvature, 1.0E-3);
  EXPECT_EQ(m.depthFactorSets[1].points[2].yFactor, 0.8);
  ASSERT_EQ(m.soilMovement.nPoints, 2);
  EXPECT_EQ(m.soilMovement.points[1].movementY, 1.5);
  EXPECT_EQ(m.soilMovement.copy[1].movementZ, -0.5);
  EXPECT_EQ(m.soilMovement.copy[2].depth, 120.0);
  EXPECT_EQ(m.curveData.nCurvePoints, 8);
  EXPECT_EQ(m.curveData.nListA, 0);

  // One trace record per heading, in file order.
  const std::vector<std::string> lines = statusLines();
  std::vector<std::string> headings;
  for (const std::string& l : lines) {
    // Keeps the trace records of headings only, leaving out the title record. substr(13) drops the
    // prefix of five blanks, READING and one blank, which is 13 characters.
    if (l.rfind("     READING ", 0) == 0 && l != "     READING * TITLE AND VERSION") {
      headings.push_back(l.substr(13));
    }
  }
  const std::vector<std::string> expected = {"A",  "B",  "C1", "C2", "C3", "D", "E1", "E2",
                                             "F",  "N",  "G",  "H",  "I",  "J", "J1", "J2",
                                             "CURVE DATA"};
  ASSERT_EQ(headings.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    // Each heading is traced at its full 80-column width, in file order, once.
    EXPECT_EQ(headings[k], padded(expected[k], 80));
  }
}

TEST_F(InputReaderTest, StatusTraceOfTheTitleAndHeadings) {
  InputText t = baseInput();
  // A heading longer than its identifying letters is traced in full, as the C3 line below shows.
  t.sets = "C3 - SETS OF DISTRIBUTED LOAD\n1\n2\n0.0 10.0\n600.0 12.5\n";
  ASSERT_EQ(read(t), kOk) << errorDetail();
  // The trace starts with a blank line, the title after 12 blanks, and two blank lines. Then comes
  // the title record, then one record per heading up to F, as the base file has no optional
  // section.
  const std::vector<std::string> expected = {
      "",
      std::string(12, ' ') + padded("BASE MODEL", 80),
      "",
      "",
      "     READING * TITLE AND VERSION",
      "     READING " + padded("A", 80),
      "     READING " + padded("B", 80),
      "     READING " + padded("C1", 80),
      "     READING " + padded("C2", 80),
      "     READING " + padded("C3 - SETS OF DISTRIBUTED LOAD", 80),
      "     READING " + padded("D", 80),
      "     READING " + padded("E1", 80),
      "     READING " + padded("E2", 80),
      "     READING " + padded("F", 80),
  };
  EXPECT_EQ(statusLines(), expected);
}

TEST_F(InputReaderTest, CurveDataFileOpensInTheModeOfTheControlRecord) {
  struct Case {
    const char* controlValues;
    const char* optional;
    bool unformatted;
  };
  // The 16th control value chooses the mode of the curve data file: 0 gives formatted, and both 1
  // and -1 give unformatted. The third case also turns the CURVE DATA section on to show that the
  // mode does not depend on it.
  const Case cases[] = {
      {"1 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "", false},
      {"1 3 0 0 0 0 0 0 0 0 0 0 0 0 0 1", "", true},
      {"1 3 0 0 0 0 0 0 0 0 0 0 0 0 1 -1", "CURVE DATA\n2 0 0\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controlValues);
    InputText t = baseInput();
    t.control = controlRecord(c.controlValues);
    t.optional = c.optional;
    ASSERT_EQ(read(t), kOk) << errorDetail();
    // The channel is open at the given path in every case, even when no CURVE DATA section is
    // read.
    ASSERT_TRUE(isOpen(kCurveDataFile));
    EXPECT_EQ(channelPath(kCurveDataFile), curvePath_.string());
    // A channel takes only the records of the mode it was opened in.
    writeUnformatted(kCurveDataFile, 7);
    writeRecord(kCurveDataFile, "(I3)", 7);
    closeChannel(kCurveDataFile);
    const std::string bytes = fileContents(curvePath_);
    if (c.unformatted) {
      EXPECT_EQ(bytes, std::string("\x04\0\0\0\x07\0\0\0\x04\0\0\0", 12));
    } else {
      EXPECT_EQ(bytes, "  7\n");
    }
  }
}

// Only a run that writes the curve data file needs its name to open.
TEST_F(InputReaderTest, CurveDataFileThatCannotBeOpenedEndsTheReadWhenItIsWritten) {
  // A path inside a directory that does not exist cannot be opened. With the CURVE DATA switch 0
  // the read still succeeds. With it 1 the read returns kFileOpenError and names the path.
  curvePath_ = dir_ / "no such directory" / "curves.dat";
  EXPECT_EQ(read(baseInput()), kOk) << errorDetail();
  InputText t = baseInput();
  t.control = controlRecord("1 3 0 0 0 0 0 0 0 0 0 0 0 0 1 0");
  EXPECT_EQ(read(t), kFileOpenError);
  EXPECT_EQ(errorDetail(), "the curve data file '" + curvePath_.string() + "' cannot be opened");
}

TEST_F(InputReaderTest, UnitLabelsAndTwoDimensionalSwitches) {
  struct Case {
    const char* controlValues;
    const char* forceLabel3;
    int axialCurvesSwitch;
    int inputPyCurvesSwitch;
    std::string optional;
  };
  // unitsCode 1, 2 or 3 selects the third force label. The first five plane echo switches are 1 in
  // every case. The axial curve switch follows control value 6 only when it is 1, and the input
  // p-y curve switch is 1 when control value 5 is 1 or 2.
  const std::vector<Case> cases = {
      {"1 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "LBS", 0, 0, ""},
      {"2 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0", " KN", 0, 0, ""},
      {"3 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "  F", 0, 0, ""},
      {"1 3 0 0 0 1 0 0 0 0 0 0 0 0 0 0", "LBS", 1, 0, "H\n0\n"},
      {"1 3 0 0 0 2 0 0 0 0 0 0 0 0 0 0", "LBS", 0, 0, ""},
      {"1 3 0 0 2 0 0 0 0 0 0 0 0 0 0 0", "LBS", 0, 1, ""},
      {"1 3 0 0 1 0 0 0 0 0 0 0 0 0 0 0", "LBS", 0, 1, "G\n0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controlValues);
    InputText t = baseInput();
    t.control = controlRecord(c.controlValues);
    t.optional = c.optional;
    ASSERT_EQ(read(t), kOk) << errorDetail();
    EXPECT_EQ(unitLabels().forceLabel3, c.forceLabel3);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(model_->planeEchoSwitches[k], 1);
    EXPECT_EQ(model_->planeEchoSwitches[kPlaneEchoAxialCurves], c.axialCurvesSwitch);
    EXPECT_EQ(model_->planeEchoSwitches[kPlaneEchoInputPyCurves], c.inputPyCurvesSwitch);
  }
}

TEST_F(InputReaderTest, SecondReadKeepsNothingOfTheFirstThatItDoesNotRead) {
  // First run: two load cases, an embedded cap with its resistance model, movements of
  // option 3, soil movement, p-y curves to print.
  InputText first = baseInput();
  first.titles = "FIRST RUN\nSECOND LINE\n";
  // Record A turns on the cap's extra line (third value 2), option 3 with its movement line,
  // record N and record J2. Record B gets a second line accordingly.
  first.control = controlRecord("1 3 2 0 0 0 0 3 0 0 1 0 0 1 0 0") + "1.0 1.0\n";
  first.cap = "B\n120.0 96.0 36.0\n1 1 10 0.01 5000.0 2.0\n";
  replaceIn(first.loadCases, "C1\n1 0 0 0 0\n", "C1\n2 0 0 0 0\n");
  // A second load case, whose reads h, i and j hold the counts 0, follows the first case of the
  // base.
  first.loadCases +=
      "0 0 0 1 0 100 100\n0.001 0.00001 1.0 0.1\nCASE TWO\n0 0 0 0 0 0 0\n"
      "0 1 1.0 0 0.0 0.0 0 0\n0\n" + kFlags + "0\n0\n0\n";
  first.optional = "N\n1\n1 60.0\n0\nJ2\n1\n0.0 1.0 1.0\n";
  ASSERT_EQ(read(first), kOk) << errorDetail();
  ASSERT_EQ(model_->nLoadCases, 2);
  ASSERT_EQ(model_->cap.capLoadMode, 1);
  ASSERT_EQ(model_->soilMovement.nPoints, 1);
  // This value is not in any input file. It stands for what an analysis leaves in the model, so
  // the second read must clear state it never reads.
  model_->cap.capStoredDeflection = 0.5;  // as the analysis of the first run leaves it

  // The base file switches all of that off. Every check below shows the value back at zero or at
  // the base file's value, not the first run's.
  ASSERT_EQ(read(baseInput()), kOk) << errorDetail();
  const AnalysisModel& m = *model_;
  EXPECT_EQ(m.title.view(), padded("BASE MODEL", 80));
  EXPECT_EQ(m.nLoadCases, 1);
  EXPECT_EQ(m.loadCases[1].name.view(), padded("CASE ONE", 80));
  EXPECT_EQ(m.control.definedMovementY, 0.0);
  EXPECT_EQ(m.control.definedMovementZ, 0.0);
  EXPECT_EQ(m.cap.capLoadMode, 0);
  EXPECT_EQ(m.cap.capStoredDeflection, 0.0);
  EXPECT_EQ(m.soilMovement.nPoints, 0);
  EXPECT_EQ(m.nPrintedPyCurves, 0);
}

TEST_F(InputReaderTest, ReadErrorsNameTheFileLineAndField) {
  struct Case {
    const char* label;
    std::function<void(InputText&)> edit;
    std::string message;
  };
  // Each case breaks one value or ends the file early. The message names the input line, the kind
  // of value expected, the field, and the token found or the end of the file.
  const std::vector<Case> cases = {
      {"a real where an integer belongs",
       [](InputText& t) { t.control = controlRecord("1 3.5 0 0 0 0 0 0 0 0 0 0 0 0 0 0"); },
       "case.inp, line 4: expected an integer for analysisType, found '3.5'"},
      {"a word where a real belongs", [](InputText& t) { t.cap = "B\n120.0 wide 36.0\n"; },
       "case.inp, line 6: expected a real for capWidth, found 'wide'"},
      {"the file ends inside record D",
       [](InputText& t) {
         // The file ends after the pile count, so the first read of the pile row, connectY, meets
         // the end at the line after the count.
         t.groups = "D\n1\n";
         t.properties = t.sections = t.soil = "";
       },
       "case.inp, line 30: expected an integer for connectY, found end of file"},
      {"the file ends before the second title line",
       [](InputText& t) {
         // Every section is cleared, leaving one title line, so the read of the second title line
         // meets the end of the file.
         t = InputText{};
         t.titles = "ONLY ONE TITLE\n";
       },
       "case.inp, line 2: expected a line for the second title line, found end of file"},
      {"a missing movement line of option 3 meets the next heading",
       [](InputText& t) { t.control = controlRecord("1 3 0 0 0 0 0 3 0 0 0 0 0 0 0 0"); },
       "case.inp, line 5: expected a real for definedMovementY, found 'B'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    InputText t = baseInput();
    c.edit(t);
    EXPECT_EQ(read(t), kInputReadError);
    EXPECT_EQ(errorDetail(), c.message);
  }
}

// Cuts the 50-line base file after every line count from 0 to 48, then checks the full file reads
// without error.
TEST_F(InputReaderTest, EveryTruncationIsAReadErrorAtTheEnd) {
  const std::string full = baseInput().text();
  std::vector<std::size_t> lineEnds;
  for (std::size_t at = full.find('\n'); at != std::string::npos; at = full.find('\n', at + 1)) {
    lineEnds.push_back(at + 1);
  }
  ASSERT_EQ(lineEnds.size(), 50u);
  // Every section of the base file is required, so any cut before its last line is an end of
  // file inside a read, reported at the line after the last one present.
  for (std::size_t kept = 0; kept + 1 < lineEnds.size(); ++kept) {
    SCOPED_TRACE("lines kept: " + std::to_string(kept));
    const std::string text = full.substr(0, kept == 0 ? 0 : lineEnds[kept - 1]);
    model_ = std::make_unique<AnalysisModel>();
    EXPECT_EQ(read(text), kInputReadError);
    const std::string where = "case.inp, line " + std::to_string(kept + 1) + ": expected ";
    EXPECT_EQ(errorDetail().rfind(where, 0), 0u) << errorDetail();
    EXPECT_NE(errorDetail().find("found end of file"), std::string::npos) << errorDetail();
  }
  model_ = std::make_unique<AnalysisModel>();
  EXPECT_EQ(read(full), kOk) << errorDetail();
}

TEST_F(InputReaderTest, CountsAboveACapacityOrNegativeAreRejectedBeforeAnyRow) {
  // Each file ends right after the offending count: a reader that went on to read rows would
  // meet the end of the file and report a read error instead.
  struct Case {
    std::string table;
    int count;
    int capacity;
    std::function<void(InputText&)> edit;
    std::string countLine;  // the line that holds the count
  };
  // Returns an edit that empties every section after `last` in the file order listed below. The
  // file then ends directly after the section holding the offending count.
  auto cutAfter = [](std::string InputText::*last) {
    return [last](InputText& t) {
      std::string InputText::*order[] = {&InputText::cap,        &InputText::loadCases,
                                         &InputText::combinations, &InputText::sets,
                                         &InputText::groups,     &InputText::properties,
                                         &InputText::sections,   &InputText::soil,
                                         &InputText::optional};
      // `after` becomes true only once `last` itself has been passed, so `last` keeps its text and
      // every later member is blanked.
      bool after = false;
      for (auto member : order) {
        if (after) t.*member = "";
        if (member == last) after = true;
      }
    };
  };
  // Applies edit a, then edit b, so a case can both set a section and cut the file after it.
  auto then = [](std::function<void(InputText&)> a, std::function<void(InputText&)> b) {
    return [a, b](InputText& t) {
      a(t);
      b(t);
    };
  };
  auto withControl = [](const char* values) {
    return [values](InputText& t) { t.control = controlRecord(values); };
  };
  // A complete load case whose reads h, i and j are left open. Appending "101" gives a
  // concentrated load count, "0\n101" a distributed load count, and "0\n0\n26" a stiffness value
  // count.
  const std::string kCaseHead = "C1\n1 0 0 0 0\n0 0 0 1 0 100 100\n0.001 0.00001 1.0 0.1\n"
                                "CASE ONE\n0 0 0 0 0 0 0\n0 1 1.0 0 0.0 0.0 0 0\n0\n" + kFlags;
  // A complete combination up to and including its flags line, so the count appended next is the
  // term count.
  const std::string kComboHead = "C2\n1 0 0 0 0\n0 0 0 1 0 100 100\n0.001 0.00001 1.0 0.1\n"
                                 "COMBO\n1.0 1.0 1\n0 1 0 0.0 0.0 0 0\n0\n" + kFlags;
  const std::vector<Case> cases = {
      {"load cases", 101, 100,
       then([](InputText& t) { t.loadCases = "C1\n101 0 0 0 0\n"; },
            cutAfter(&InputText::loadCases)),
       "101 0 0 0 0"},
      {"concentrated loads", 101, 100,
       then([kCaseHead](InputText& t) { t.loadCases = kCaseHead + "101\n"; },
            cutAfter(&InputText::loadCases)),
       "101"},
      {"distributed loads", 101, 100,
       then([kCaseHead](InputText& t) { t.loadCases = kCaseHead + "0\n101\n"; },
            cutAfter(&InputText::loadCases)),
       "101"},
      {"stiffness values", 26, 25,
       then([kCaseHead](InputText& t) { t.loadCases = kCaseHead + "0\n0\n26\n"; },
            cutAfter(&InputText::loadCases)),
       "26"},
      {"load combinations", 101, 100,
       then([](InputText& t) { t.combinations = "C2\n101 0 0 0 0\n"; },
            cutAfter(&InputText::combinations)),
       "101 0 0 0 0"},
      {"combination terms", 101, 100,
       then([kComboHead](InputText& t) { t.combinations = kComboHead + "101\n"; },
            cutAfter(&InputText::combinations)),
       "101"},
      {"distributed load sets", 2001, 2000,
       then([](InputText& t) { t.sets = "C3\n2001\n"; }, cutAfter(&InputText::sets)), "2001"},
      {"distributed load set points", 102, 101,
       then([](InputText& t) { t.sets = "C3\n1\n102\n"; }, cutAfter(&InputText::sets)), "102"},
      {"pile groups", 2002, 2001,
       then([](InputText& t) { t.groups = "D\n2002\n"; }, cutAfter(&InputText::groups)), "2002"},
      {"pile properties", 51, 50,
       then([](InputText& t) { t.properties = "E1\n51\n"; }, cutAfter(&InputText::properties)),
       "51"},
      {"pile property sections", 21, 20,
       then([](InputText& t) { t.properties = "E1\n1\n1 21\n"; },
            cutAfter(&InputText::properties)),
       "1 21"},
      {"pile increments", 101, 100,
       then([](InputText& t) { t.properties = "E1\n1\n1 1\n101 600.0 1\n"; },
            cutAfter(&InputText::properties)),
       "101 600.0 1"},
      {"cross sections", 101, 100,
       then([](InputText& t) { t.sections = "E2\n101\n"; }, cutAfter(&InputText::sections)),
       "101"},
      {"soil layers", 21, 20,
       then([](InputText& t) { t.soil = "F\n21\n"; }, cutAfter(&InputText::soil)), "21"},
      {"p-y curves to print", 51, 50,
       then(withControl("1 3 0 0 0 0 0 0 0 0 1 0 0 0 0 0"),
            [](InputText& t) { t.optional = "N\n51\n"; }),
       "51"},
      {"deflections of a p-y curve to print", 26, 25,
       then(withControl("1 3 0 0 0 0 0 0 0 0 1 0 0 0 0 0"),
            [](InputText& t) { t.optional = "N\n1\n1 60.0\n26\n"; }),
       "26"},
      {"p-y curve sets", 51, 50,
       then(withControl("1 3 0 0 1 0 0 0 0 0 0 0 0 0 0 0"),
            [](InputText& t) { t.optional = "G\n51\n"; }),
       "51"},
      {"p-y curves of a set", 21, 20,
       then(withControl("1 3 0 0 1 0 0 0 0 0 0 0 0 0 0 0"),
            [](InputText& t) { t.optional = "G\n1\n1 21\n"; }),
       "1 21"},
      {"p-y curve points", 51, 50,
       then(withControl("1 3 0 0 1 0 0 0 0 0 0 0 0 0 0 0"),
            [](InputText& t) { t.optional = "G\n1\n1 1\n0.0\n51\n"; }),
       "51"},
      {"axial load-displacement curves", 51, 50,
       then(withControl("1 3 0 0 0 1 0 0 0 0 0 0 0 0 0 0"),
            [](InputText& t) { t.optional = "H\n51\n"; }),
       "51"},
      {"axial load-displacement curve points", 51, 50,
       then(withControl("1 3 0 0 0 1 0 0 0 0 0 0 0 0 0 0"),
            [](InputText& t) { t.optional = "H\n1\n1 51\n"; }),
       "1 51"},
      {"torque-rotation curves", 51, 50,
       then(withControl("1 3 0 0 0 0 1 0 0 0 0 0 0 0 0 0"),
            [](InputText& t) { t.optional = "I\n51\n"; }),
       "51"},
      {"torque-rotation curve points", 51, 50,
       then(withControl("1 3 0 0 0 0 1 0 0 0 0 0 0 0 0 0"),
            [](InputText& t) { t.optional = "I\n1\n1 51\n"; }),
       "1 51"},
      {"moment-curvature sets", 51, 50,
       then(withControl("1 3 0 0 0 0 0 0 1 0 0 0 0 0 0 0"),
            [](InputText& t) { t.optional = "J\n51\n"; }),
       "51"},
      {"moment-curvature curves of a set", 21, 20,
       then(withControl("1 3 0 0 0 0 0 0 1 0 0 0 0 0 0 0"),
            [](InputText& t) { t.optional = "J\n1\n1 21\n"; }),
       "1 21"},
      {"moment-curvature curve points", 151, 150,
       then(withControl("1 3 0 0 0 0 0 0 1 0 0 0 0 0 0 0"),
            [](InputText& t) { t.optional = "J\n1\n1 1\n0.0\n3 151\n"; }),
       "3 151"},
      {"depth factor sets", 101, 100,
       then(withControl("1 3 0 0 0 0 0 0 0 0 0 0 1 0 0 0"),
            [](InputText& t) { t.optional = "J1\n101\n"; }),
       "101"},
      {"depth factor set points", 51, 50,
       then(withControl("1 3 0 0 0 0 0 0 0 0 0 0 1 0 0 0"),
            [](InputText& t) { t.optional = "J1\n1\n1 51\n"; }),
       "1 51"},
      {"soil movement points", 21, 20,
       then(withControl("1 3 0 0 0 0 0 0 0 0 0 0 0 1 0 0"),
            [](InputText& t) { t.optional = "J2\n21\n"; }),
       "21"},
      {"list A values", 26, 25,
       then(withControl("1 3 0 0 0 0 0 0 0 0 0 0 0 0 1 0"),
            [](InputText& t) { t.optional = "CURVE DATA\n4 1 0\n26\n"; }),
       "26"},
      {"list B values", 26, 25,
       then(withControl("1 3 0 0 0 0 0 0 0 0 0 0 0 0 1 0"),
            [](InputText& t) { t.optional = "CURVE DATA\n4 0 1\n26\n"; }),
       "26"},
  };
  // Each count is one above its table's capacity and must give kCapacityError before any row is
  // read. The message names the line found by lineOf for the count.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    InputText t = baseInput();
    c.edit(t);
    model_ = std::make_unique<AnalysisModel>();
    EXPECT_EQ(read(t), kCapacityError);
    const int line = lineOf(t.text(), c.countLine);
    EXPECT_EQ(errorDetail(), "case.inp, line " + std::to_string(line) + ": " + c.table +
                                 " count " + std::to_string(c.count) +
                                 " is above the capacity of " + std::to_string(c.capacity));

    // The same count written negative is no count of rows at all, and ends the reading as
    // well. The increments of a pile are a value of their own, checked with the others.
    if (c.table == "pile increments") continue;
    // The blanks around the line let replaceIn match the count as a whole token. For example, " 1
    // 21 " becomes " 1 -1 " because " 21 " is matched and the leading 1 is not.
    std::string negativeLine = " " + c.countLine + " ";
    replaceIn(negativeLine, " " + std::to_string(c.count) + " ", " -1 ");
    std::istringstream lines(t.text());
    std::string text;
    int n = 1;
    // Rebuilds the file with only the count line changed. substr then drops the two blanks added
    // around the line.
    for (std::string l; std::getline(lines, l); ++n) {
      text += (n == line ? negativeLine.substr(1, negativeLine.size() - 2) : l) + "\n";
    }
    model_ = std::make_unique<AnalysisModel>();
    // A count of -1 gives kRangeError with a message that states the allowed range from 0 up to
    // the capacity.
    EXPECT_EQ(read(text), kRangeError);
    EXPECT_EQ(errorDetail(), "case.inp, line " + std::to_string(line) + ": " + c.table +
                                 " count -1 is negative, allowed 0 (none) to " +
                                 std::to_string(c.capacity));
  }
}

TEST_F(InputReaderTest, OutOfRangeValuesAndMissingRowsAreRejected) {
  const std::string kAnalysisTypes = "analysisType = ";
  const std::string kAllowedAnalysisTypes =
      ", allowed 2 (two-dimensional rows of piles) or 3 (three-dimensional group)";
  const std::string kNothingToAnalyse =
      "the number of pile groups = 0, allowed 1 to 2001: without piles there is nothing to "
      "analyse";
  struct Case {
    const char* label;
    std::function<void(InputText&)> edit;
    std::string rowLine;  // the line the message names
    std::string message;  // after "case.inp, line N: "
  };
  // Each case gives the line the message must name and the text after the file and line prefix.
  // For references to later tables, the named line is the referencing row, though the check runs
  // only after the table has been read.
  const std::vector<Case> cases = {
      {"pile property defined later in the file",
       [](InputText& t) { replaceIn(t.groups, "1 2 1 0 0 0 0 5\n", "1 2 2 0 0 0 0 5\n"); },
       "1 2 2 0 0 0 0 5", "property = 2, allowed 1 to 1 (the pile properties)"},
      {"pile property 0",
       [](InputText& t) { replaceIn(t.groups, "1 2 1 0 0 0 0 5\n", "1 2 0 0 0 0 0 5\n"); },
       "1 2 0 0 0 0 0 5", "property = 0, allowed 1 to 1 (the pile properties)"},
      {"cross section defined later in the file",
       [](InputText& t) { replaceIn(t.properties, "600.0 1 29000000.0", "600.0 3 29000000.0"); },
       "0.0 600.0 3 29000000.0 0 0", "crossSection = 3, allowed 1 to 1 (the cross sections)"},
      {"p-y curve set beyond Table G",
       [](InputText& t) {
         t.control = controlRecord("1 3 0 0 1 0 0 0 0 0 0 0 0 0 0 0");
         replaceIn(t.groups, "1 2 1 0 0 0 0 5\n", "1 2 1 -2 0 0 0 5\n");
         t.optional = "G\n1\n1 1\n0.0\n2\n0.0 0.0\n500.0 1.0\n";
       },
       "1 2 1 -2 0 0 0 5",
       "pyCurveSet = -2, allowed 0, or a set number of 1 to 1 (the p-y curve sets) with or "
       "without a minus sign"},
      {"user-curve layer reached by a pile without a set",
       [](InputText& t) { replaceIn(t.soil, "1 1\n", "1 5\n"); }, "1 2 1 0 0 0 0 5",
       "pyCurveSet = 0, allowed a set of Table G (with or without a minus sign): pile row 1 "
       "reaches soil layer 1 of user p-y curves"},
      {"user-curve layer reached by a pile naming a set the input does not hold",
       [](InputText& t) {
         replaceIn(t.soil, "1 1\n", "1 5\n");
         replaceIn(t.groups, "1 2 1 0 0 0 0 5\n", "1 2 1 -3 0 0 0 5\n");
       },
       "1 2 1 -3 0 0 0 5",
       "pyCurveSet = -3, allowed a set of Table G (with or without a minus sign): pile row 1 "
       "reaches soil layer 1 of user p-y curves"},
      {"input load-settlement curve without Table H",
       [](InputText& t) { replaceIn(t.groups, "1 2 1 0 0 0 0 5\n", "1 2 1 0 1 0 0 5\n"); },
       "1 2 1 0 1 0 0 5", "lsCurve = 1, allowed 0 (generated)"},
      {"load-settlement curve beyond Table H",
       [](InputText& t) {
         t.control = controlRecord("1 3 0 0 0 1 0 0 0 0 0 0 0 0 0 0");
         replaceIn(t.groups, "1 2 1 0 0 0 0 5\n", "1 2 1 0 3 0 0 5\n");
         t.optional = "H\n2\n1 1\n0.0 0.0\n2 1\n0.0 0.0\n";
       },
       "1 2 1 0 3 0 0 5",
       "lsCurve = 3, allowed 0 (generated) or 1 to 2 (the axial load-displacement curves)"},
      {"negative load-settlement curve",
       [](InputText& t) { replaceIn(t.groups, "1 2 1 0 0 0 0 5\n", "1 2 1 0 -1 0 0 5\n"); },
       "1 2 1 0 -1 0 0 5", "lsCurve = -1, allowed 0 (generated)"},
      {"torque-rotation curve beyond Table I",
       [](InputText& t) {
         t.control = controlRecord("1 3 0 0 0 0 1 0 0 0 0 0 0 0 0 0");
         replaceIn(t.groups, "1 2 1 0 0 0 0 5\n", "1 2 1 0 0 2 0 5\n");
         t.optional = "I\n1\n1 1\n0.0 0.0\n";
       },
       "1 2 1 0 0 2 0 5",
       "trCurve = 2, allowed 0 (generated) or 1 to 1 (the torque-rotation curves)"},
      {"two-dimensional axial curve without Table H",
       [](InputText& t) {
         t.control = controlRecord("1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
         // A two-dimensional row with axial curve 4 and no record H is rejected: only 0 is
         // allowed.
         t.groups = "D\n1\n2 3 1 0 4 0\n0.0 36.0 1.0 1.0 1.0\n0.0 0.0 0.0 0.0\n";
       },
       "2 3 1 0 4 0", "axialCurve = 4, allowed 0 (generated)"},
      {"moment-curvature set beyond Table J",
       [](InputText& t) {
         t.control = controlRecord("1 3 0 0 0 0 0 0 1 0 0 0 0 0 0 0");
         replaceIn(t.properties, "29000000.0 0 0\n", "29000000.0 0 2\n");
         // The second set number, nlEISetZ, refers to set 2 while record J holds one set.
         t.optional = "J\n1\n1 1\n0.0\n2 2\n0.0 0.0\n5.0E6 1.0E-3\n";
       },
       "0.0 600.0 1 29000000.0 0 2",
       "nlEISetZ = 2, allowed 0 (linear) or 1 to 1 (the moment-curvature sets)"},
      {"negative moment-curvature set",
       [](InputText& t) {
         t.control = controlRecord("1 3 0 0 0 0 0 0 1 0 0 0 0 0 0 0");
         replaceIn(t.properties, "29000000.0 0 0\n", "29000000.0 -1 0\n");
         t.optional = "J\n1\n1 1\n0.0\n2 2\n0.0 0.0\n5.0E6 1.0E-3\n";
       },
       "0.0 600.0 1 29000000.0 -1 0",
       "nlEISetY = -1, allowed 0 (linear) or 1 to 1 (the moment-curvature sets)"},
      {"depth factor set beyond Table J1",
       [](InputText& t) {
         t.control = controlRecord("1 3 0 0 0 0 0 0 0 0 0 0 1 0 0 0");
         replaceIn(t.groups, "1 2 1 0 0 0 0 5\n", "1 2 1 0 0 0 2 5\n");
         t.optional = "J1\n1\n1 1\n0.0 1.0 1.0\n";
       },
       "1 2 1 0 0 0 2 5",
       "depthFactorSet = 2, allowed 0 or less (none), or 1 to 1 (the depth factor sets)"},
      {"combination term naming a missing load case",
       [](InputText& t) {
         t.combinations = "C2\n1 0 0 0 0\n0 0 0 1 0 100 100\n0.001 0.00001 1.0 0.1\nCOMBO\n"
                          "1.0 1.0 1\n0 1 0 0.0 0.0 0 0\n0\n" + kFlags + "1\n2 1.0\n";
       },
       "2 1.0", "the load case number of a term = 2, allowed 1 to 1 (the load cases)"},
      {"distributed load naming a missing set",
       [](InputText& t) {
         replaceIn(t.loadCases, "7 1 1 1 0 1 0.5 1 0.25\n", "7 1 1 1 0 2 0.5 1 0.25\n");
       },
       "7 1 1 1 0 2 0.5 1 0.25",
       "setY = 2, allowed 0 (no load along Y) or 1 to 1 (the distributed load sets)"},
      {"negative distributed load set in three dimensions",
       [](InputText& t) {
         replaceIn(t.loadCases, "7 1 1 1 0 1 0.5 1 0.25\n", "7 1 1 1 0 1 0.5 -1 0.25\n");
       },
       "7 1 1 1 0 1 0.5 -1 0.25",
       "setZ = -1, allowed 0 (no load along Z) or 1 to 1 (the distributed load sets)"},
      {"distributed load on a pile beyond record D",
       [](InputText& t) {
         replaceIn(t.loadCases, "7 1 1 1 0 1 0.5 1 0.25\n", "7 1 1 3 0 1 0.5 1 0.25\n");
       },
       "7 1 1 3 0 1 0.5 1 0.25", "lastPile = 3, allowed 1 to 1 (the pile groups)"},
      {"negative pile increment of a distributed load",
       [](InputText& t) {
         replaceIn(t.loadCases, "7 1 1 1 0 1 0.5 1 0.25\n", "7 1 1 1 -1 1 0.5 1 0.25\n");
       },
       "7 1 1 1 -1 1 0.5 1 0.25",
       "pileIncrement = -1, allowed 0 or more (0: the difference of the bounds)"},
      {"three soil point lines",
       [](InputText& t) { replaceIn(t.soil, "2 9\n", "3 9\n"); }, "3 9",
       "the number of point lines = 3, allowed 2 (top, then bottom)"},
      {"eleven values per soil point line",
       [](InputText& t) { replaceIn(t.soil, "2 9\n", "2 11\n"); }, "2 11",
       "the number of values per point line = 11, allowed 1 to 10"},
      {"reduction factor option 4",
       [](InputText& t) { t.control = controlRecord("1 3 0 0 0 0 0 4 0 0 0 0 0 0 0 0"); },
       "1 3 0 0 0 0 0 4 0 0 0 0 0 0 0 0",
       "reductionFactorOption = 4, allowed 0 (none), 1 (estimated from the cap movement), 2 "
       "(user factors) or 3 (estimated for the defined movement)"},
      {"reduction factor option -1",
       [](InputText& t) { t.control = controlRecord("1 3 0 0 0 0 0 -1 0 0 0 0 0 0 0 0"); },
       "1 3 0 0 0 0 0 -1 0 0 0 0 0 0 0 0",
       "reductionFactorOption = -1, allowed 0 (none), 1 (estimated from the cap movement), 2 "
       "(user factors) or 3 (estimated for the defined movement)"},
      {"curve-output mode -1",
       [](InputText& t) { t.control = controlRecord("1 3 0 0 0 0 0 0 0 0 -1 0 0 0 0 0"); },
       "1 3 0 0 0 0 0 0 0 0 -1 0 0 0 0 0",
       "printPyCurvesOn = -1, allowed 0 or more (1: the p-y curves to print follow)"},
      {"p-y curve to print on a missing pile group",
       [](InputText& t) {
         t.control = controlRecord("1 3 0 0 0 0 0 0 0 0 1 0 0 0 0 0");
         t.optional = "N\n1\n2 60.0\n0\n";
       },
       "2 60.0",
       "the pile group of a p-y curve to print = 2, allowed 1 to 1 (the pile groups)"},
      {"no segments for the curve data file",
       [](InputText& t) {
         t.control = controlRecord("1 3 0 0 0 0 0 0 0 0 0 0 0 0 1 0");
         // A CURVE DATA section needs at least one point.
         t.optional = "CURVE DATA\n0 0 0\n";
       },
       "0 0 0", "nCurvePoints = 0, allowed 1 or more"},
      {"a pile of no increments",
       [](InputText& t) { replaceIn(t.properties, "50 600.0 1\n", "0 600.0 1\n"); },
       "0 600.0 1", "increments = 0, allowed 1 to 100"},
      {"analysis type 1",
       [](InputText& t) { t.control = controlRecord("1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0"); },
       "1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0", kAnalysisTypes + "1" + kAllowedAnalysisTypes},
      {"analysis type -1",
       [](InputText& t) { t.control = controlRecord("1 -1 0 0 0 0 0 0 0 0 0 0 0 0 0 0"); },
       "1 -1 0 0 0 0 0 0 0 0 0 0 0 0 0 0", kAnalysisTypes + "-1" + kAllowedAnalysisTypes},
      {"analysis type 4",
       [](InputText& t) { t.control = controlRecord("1 4 0 0 0 0 0 0 0 0 0 0 0 0 0 0"); },
       "1 4 0 0 0 0 0 0 0 0 0 0 0 0 0 0", kAnalysisTypes + "4" + kAllowedAnalysisTypes},
      {"a three-dimensional group without piles",
       [](InputText& t) {
         // A count of 0 makes record D its count line, and the load case's distributed load is
         // removed because it would name pile 1. Without piles there is nothing to analyse, in
         // either layout.
         t.groups = "D\n0 NO PILES\n";
         replaceIn(t.loadCases, "1\n7 1 1 1 0 1 0.5 1 0.25\n", "0\n");
       },
       "0 NO PILES", kNothingToAnalyse},
      {"two-dimensional rows without piles",
       [](InputText& t) {
         t.control = controlRecord("1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
         t.groups = "D\n0 NO PILES\n";
         replaceIn(t.loadCases, "1\n7 1 1 1 0 1 0.5 1 0.25\n", "0\n");
       },
       "0 NO PILES", kNothingToAnalyse},
      {"increment factor 0",
       [](InputText& t) {
         replaceIn(t.loadCases, "0.001 0.00001 1.0 0.1\n", "0.001 0.00001 0.0 0.1\n");
       },
       "0.001 0.00001 0.0 0.1", "incrementFactor = 0, allowed above 0 and at most 1"},
      {"negative increment factor",
       [](InputText& t) {
         replaceIn(t.loadCases, "0.001 0.00001 1.0 0.1\n", "0.001 0.00001 -0.25 0.1\n");
       },
       "0.001 0.00001 -0.25 0.1", "incrementFactor = -0.25, allowed above 0 and at most 1"},
      {"increment factor above 1",
       [](InputText& t) {
         replaceIn(t.loadCases, "0.001 0.00001 1.0 0.1\n", "0.001 0.00001 1.5 0.1\n");
       },
       "0.001 0.00001 1.5 0.1", "incrementFactor = 1.5, allowed above 0 and at most 1"},
      {"combination increment factor 0",
       [](InputText& t) {
         t.combinations = "C2\n1 0 0 0 0\n0 0 0 1 0 100 100\n0.002 0.00002 0.0 0.1\nCOMBO\n"
                          "1.0 1.0 1\n0 1 0 0.0 0.0 0 0\n0\n" + kFlags + "1\n1 1.0\n";
       },
       "0.002 0.00002 0.0 0.1", "incrementFactor = 0, allowed above 0 and at most 1"},
      {"a flexible cap of no divisions along Y",
       [](InputText& t) {
         // A third control value of 1 or 2 gives the cap a second line. Mesh divisions there must
         // be 1 or more, and length and width must be above 0.
         t.control = controlRecord("1 3 0 1 0 0 0 0 0 0 0 0 0 0 0 0");
         t.cap = "B\n120.0 96.0 36.0\n0.0 0.0 0 4 3.6E6 0.2\n";
       },
       "0.0 0.0 0 4 3.6E6 0.2", "meshDivisionsY = 0, allowed 1 or more"},
      {"a flexible cap of negative divisions along Z",
       [](InputText& t) {
         t.control = controlRecord("1 3 0 1 0 0 0 0 0 0 0 0 0 0 0 0");
         t.cap = "B\n120.0 96.0 36.0\n0.0 0.0 4 -2 3.6E6 0.2\n";
       },
       "0.0 0.0 4 -2 3.6E6 0.2", "meshDivisionsZ = -2, allowed 1 or more"},
      {"a flexible cap of no length",
       [](InputText& t) {
         t.control = controlRecord("1 3 0 1 0 0 0 0 0 0 0 0 0 0 0 0");
         t.cap = "B\n0.0 96.0 36.0\n0.0 0.0 4 4 3.6E6 0.2\n";
       },
       "0.0 96.0 36.0", "capLength = 0, allowed above 0 with a flexible cap"},
      {"a flexible cap of no width",
       [](InputText& t) {
         t.control = controlRecord("1 3 0 2 0 0 0 0 0 0 0 0 0 0 0 0");
         t.cap = "B\n120.0 0.0 36.0\n0.0 0.0 4 4 3.6E6 0.2\n";
       },
       "120.0 0.0 36.0", "capWidth = 0, allowed above 0 with a flexible cap"},
      {"negative cap thickness",
       [](InputText& t) { t.cap = "B\n120.0 96.0 -36.0\n"; }, "120.0 96.0 -36.0",
       "capThickness = -36, allowed 0 or more"},
      {"batter angle alpha of 900 degrees",
       [](InputText& t) {
         replaceIn(t.groups, "0.0 0.0 0.0 0.0 90.0 0.0\n", "0.0 0.0 0.0 900.0 90.0 0.0\n");
       },
       "0.0 0.0 0.0 900.0 90.0 0.0", "alpha = 900, allowed -360 to 360 degrees"},
      {"batter angle beta of -400 degrees",
       [](InputText& t) {
         replaceIn(t.groups, "0.0 0.0 0.0 0.0 90.0 0.0\n", "0.0 0.0 0.0 0.0 -400.0 0.0\n");
       },
       "0.0 0.0 0.0 0.0 -400.0 0.0", "beta = -400, allowed -360 to 360 degrees"},
      {"two-dimensional slope of 361 degrees",
       [](InputText& t) {
         t.control = controlRecord("1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
         t.groups = "D\n1\n2 3 1 0 0 0\n0.0 36.0 1.0 1.0 1.0\n0.0 0.0 361.0 0.0\n";
       },
       "0.0 0.0 361.0 0.0", "slope = 361, allowed -360 to 360 degrees"},
      {"pile type 7",
       [](InputText& t) { replaceIn(t.properties, "50 600.0 1\n", "50 600.0 7\n"); },
       "50 600.0 7", "pileType = 7, allowed 1 (driven pile) or 2 (drilled shaft)"},
      {"a section that ends above its start",
       [](InputText& t) {
         replaceIn(t.properties, "0.0 600.0 1 29000000.0", "600.0 0.0 1 29000000.0");
       },
       "600.0 0.0 1 29000000.0 0 0", "to = 0, allowed at least the section's from, 600"},
      {"a pipe whose internal diameter is larger than the external one",
       [](InputText& t) { replaceIn(t.sections, "16.0 15.0 0.1", "16.0 17.5 0.1"); },
       "16.0 17.5 0.1 0.2 0.3 0.4 0.5 0.6",
       "the internal diameter = 17.5, allowed at most the external diameter, 16"},
      {"a tapered pipe whose bottom internal diameter is larger than the external one",
       [](InputText& t) {
         // The tapered check applies to the bottom values too. An internal diameter of 21 above
         // the bottom external 20 is named at the first bottom line.
         replaceIn(t.sections, "0.8 0\n",
                   "0.8 1\n"
                   "20.0 21.0 1.1 1.2 1.3 1.4 1.5 1.6\n"
                   "12000000.0 30.0 900.0 901.0 1.7 1800.0 3.0E6 4.0E4 1.8 5.0\n");
       },
       "20.0 21.0 1.1 1.2 1.3 1.4 1.5 1.6",
       "the internal diameter = 21, allowed at most the external diameter, 20"},
      {"soil type 99",
       [](InputText& t) { replaceIn(t.soil, "1 1\n0.0 720.0\n", "1 99\n0.0 720.0\n"); }, "1 99",
       "the soil type = 99, allowed 1 to 11"},
      {"soil type 0",
       [](InputText& t) { replaceIn(t.soil, "1 1\n0.0 720.0\n", "1 0\n0.0 720.0\n"); }, "1 0",
       "the soil type = 0, allowed 1 to 11"},
      {"a clay of no unit weight at the top",
       [](InputText& t) { replaceIn(t.soil, "0.036 1.5 ", "0.0 1.5 "); },
       "0.0 1.5 0.0 0.0 0.0 0.01 0.0 0.0 0.0",
       "the effective unit weight at the top of layer 1 = 0, allowed above 0"},
      {"a clay of negative unit weight at the bottom",
       [](InputText& t) { replaceIn(t.soil, "0.040 3.0 ", "-0.040 3.0 "); },
       "-0.040 3.0 0.0 0.0 0.0 0.005 0.0 0.0 0.0",
       "the effective unit weight at the bottom of layer 1 = -0.04, allowed above 0"},
      {"a clay of negative cohesion",
       [](InputText& t) { replaceIn(t.soil, "0.036 1.5 ", "0.036 -1.5 "); },
       "0.036 -1.5 0.0 0.0 0.0 0.01 0.0 0.0 0.0",
       "the undrained cohesion at the top of layer 1 = -1.5, allowed 0 or more"},
      {"a weak rock of negative strength",
       [](InputText& t) {
         t.soil = "F\n1\n1 9\n0.0 720.0\n2 9\n0.08 -5.0 0.0 0.0 1.0E5 0.0005 50.0 0.0 0.0\n"
                  "0.08 5.0 0.0 0.0 1.0E5 0.0005 50.0 0.0 0.0\n";
       },
       "0.08 -5.0 0.0 0.0 1.0E5 0.0005 50.0 0.0 0.0",
       "the uniaxial compressive strength at the top of layer 1 = -5, allowed 0 or more"},
      {"a sand of friction angle -34",
       [](InputText& t) {
         t.soil = "F\n1\n1 4\n0.0 720.0\n2 9\n0.036 0.0 -34.0 60.0 0.0 0.0 0.0 0.0 0.0\n"
                  "0.040 0.0 36.0 60.0 0.0 0.0 0.0 0.0 0.0\n";
       },
       "0.036 0.0 -34.0 60.0 0.0 0.0 0.0 0.0 0.0",
       "the friction angle at the top of layer 1 = -34, allowed 0 to 90 degrees"},
      {"a silt of friction angle 95",
       [](InputText& t) {
         t.soil = "F\n1\n1 7\n0.0 720.0\n2 9\n0.036 1.0 30.0 60.0 0.0 0.0 0.0 0.0 0.0\n"
                  "0.040 1.0 95.0 60.0 0.0 0.0 0.0 0.0 0.0\n";
       },
       "0.040 1.0 95.0 60.0 0.0 0.0 0.0 0.0 0.0",
       "the friction angle at the bottom of layer 1 = 95, allowed 0 to 90 degrees"},
      {"a sand without k",
       [](InputText& t) {
         // A sand layer reads value 4, k, so three values per point line is too few.
         t.soil = "F\n1\n1 4\n0.0 720.0\n2 3\n0.036 0.0 34.0\n0.040 0.0 36.0\n";
       },
       "2 3",
       "the number of values per point line of layer 1 = 3, allowed 9 or more (the sand "
       "criterion reads the p-y subgrade modulus k, value 4)"},
      {"a user y-factor of zero",
       [](InputText& t) {
         t.control = controlRecord("1 3 0 0 0 0 0 2 0 0 0 0 0 0 0 0");
         replaceIn(t.groups, "0.0 0.0 1.0 1.0 1.0 1.0 1.0\n", "0.0 0.0 1.0 1.0 1.0 0.0 1.0\n");
       },
       "0.0 0.0 1.0 1.0 1.0 0.0 1.0",
       "yFactorZ of pile group 1 = 0, allowed above 0 with user reduction factors "
       "(reductionFactorOption 2)"},
      {"a negative user p-factor of a two-dimensional row",
       [](InputText& t) {
         t.control = controlRecord("1 2 0 0 0 0 0 2 0 0 0 0 0 0 0 0");
         t.groups = "D\n1\n2 3 1 0 0 0\n0.0 36.0 -0.5 1.0 1.0\n0.0 0.0 14.0 0.0\n";
       },
       "0.0 36.0 -0.5 1.0 1.0",
       "pFactor of pile group 1 = -0.5, allowed above 0 with user reduction factors "
       "(reductionFactorOption 2)"},
      {"a two-dimensional row of no piles",
       [](InputText& t) {
         t.control = controlRecord("1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
         t.groups = "D\n1\n2 0 1 0 0 0\n0.0 36.0 1.0 1.0 1.0\n0.0 0.0 14.0 0.0\n";
       },
       "2 0 1 0 0 0", "pileCount of pile group 1 = 0, allowed 1 or more"},
      {"a negative pile count on the second row",
       [](InputText& t) {
         t.control = controlRecord("1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
         t.groups = "D\n2\n2 3 1 0 0 0\n0.0 36.0 1.0 1.0 1.0\n0.0 -36.0 14.0 0.0\n"
                    "1 -2 1 0 0 0\n0.0 36.0 1.0 1.0 1.0\n0.0 36.0 0.0 0.0\n";
       },
       "1 -2 1 0 0 0", "pileCount of pile group 2 = -2, allowed 1 or more"},
      {"a row spacing of zero with factors estimated from the cap movement",
       [](InputText& t) {
         t.control = controlRecord("1 2 0 0 0 0 0 1 0 0 0 0 0 0 0 0");
         t.groups = "D\n1\n2 3 1 0 0 0\n0.0 0.0 1.0 1.0 1.0\n0.0 0.0 14.0 0.0\n";
       },
       "0.0 0.0 1.0 1.0 1.0",
       "pileSpacing of pile group 1 = 0, allowed above 0 with estimated reduction factors "
       "(reductionFactorOption 1 or 3)"},
      {"a negative row spacing with factors estimated for a given movement",
       [](InputText& t) {
         t.control = controlRecord("1 2 0 0 0 0 0 3 0 0 0 0 0 0 0 0\n0.5 0.0");
         t.groups = "D\n1\n2 3 1 0 0 0\n0.0 -36.0 1.0 1.0 1.0\n0.0 0.0 14.0 0.0\n";
       },
       "0.0 -36.0 1.0 1.0 1.0",
       "pileSpacing of pile group 1 = -36, allowed above 0 with estimated reduction factors "
       "(reductionFactorOption 1 or 3)"},
      {"a clay without its strain at 50 % stress, curves given",
       [](InputText& t) {
         t.control = controlRecord("1 3 0 0 0 1 1 0 0 0 0 0 0 0 0 0");
         replaceIn(t.groups, "1 2 1 0 0 0 0 5\n", "1 2 1 0 1 1 0 5\n");
         replaceIn(t.soil, "2 9\n", "2 5\n");
         t.optional = "H\n1\n1 2\n0.0 0.0\n1.0 1.0E5\nI\n1\n1 2\n0.0 0.0\n0.01 3.0E6\n";
       },
       "2 5",
       "the number of values per point line of layer 1 = 5, allowed 6 or more (the soft clay "
       "criterion reads the strain at 50 % stress, value 6)"},
      {"a sand without tip resistance, curves generated",
       [](InputText& t) {
         t.soil = "F\n1\n1 4\n0.0 720.0\n2 4\n0.036 0.0 34.0 60.0\n0.040 0.0 36.0 60.0\n";
       },
       "2 4",
       "the number of values per point line of layer 1 = 4, allowed 9 or more (the "
       "load-transfer generation reads the ultimate unit tip resistance, value 9)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    InputText t = baseInput();
    c.edit(t);
    model_ = std::make_unique<AnalysisModel>();
    EXPECT_EQ(read(t), kRangeError);
    const int line = lineOf(t.text(), c.rowLine);
    EXPECT_EQ(errorDetail(), "case.inp, line " + std::to_string(line) + ": " + c.message);
  }
}

/// The base input's load case with stiffness mode `mode` and the stiffness values `values`,
/// one a line, in a run of `analysisType` (a two-dimensional run gets one row of piles).
InputText stiffnessInput(int analysisType, int mode, const std::vector<std::string>& values) {
  InputText t = baseInput();
  // A two-dimensional run also needs record D in the row layout, so one row replaces the base
  // pile.
  if (analysisType == 2) {
    t.control = controlRecord("1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
    t.groups = "D\n1\n2 3 1 0 0 0\n0.0 36.0 1.0 1.0 1.0\n0.0 0.0 0.0 0.0\n";
  }
  // Sets the second integer of read d, stiffnessMode, keeping the other values of the line.
  replaceIn(t.loadCases, "3 0 1 1 41 42 1\n", "3 " + std::to_string(mode) + " 1 1 41 42 1\n");
  std::string list = std::to_string(values.size()) + "\n";
  for (const std::string& v : values) list += v + "\n";
  // Replaces read j's count 0 with the given count and values, one a line.
  replaceIn(t.loadCases, "7 1 1 1 0 1 0.5 1 0.25\n0\n", "7 1 1 1 0 1 0.5 1 0.25\n" + list);
  return t;
}

/// Two levels, then the twelve control values: `basis`, `dof`, the six targets X, Y, Z, RX,
/// RY, RZ, tolerance 2, 10 iterations, axial loads 0 and the component switch.
std::vector<std::string> levelValues(const std::string& basis, const std::string& dof,
                                     const std::vector<std::string>& targets,
                                     const std::string& componentOnly = "0") {
  // Two levels, basis, degree of freedom, six targets, then tolerance, iterations, axial loads and
  // the component switch. That makes 14 values, inside the allowed 13 to 25, and the freedom is
  // value 4.
  std::vector<std::string> v = {"0.5", "1.0", basis, dof};
  v.insert(v.end(), targets.begin(), targets.end());
  for (const char* c : {"2.0", "10", "0"}) v.emplace_back(c);
  v.push_back(componentOnly);
  return v;
}

TEST_F(InputReaderTest, StiffnessEstimationByLevelsNeedsItsControlValuesAndATarget) {
  const std::vector<std::string> someTargets = {"0.1", "0.2", "0.3", "0.004", "0.005", "0.006"};
  struct Case {
    const char* label;
    int analysisType;
    std::vector<std::string> values;
    int valueOnTheLine;  // the line the message names: 0 the count, else value k of the list
    std::string message;  // after "case.inp, line N: "
  };
  // A count of 1 leaves no room for the control values, and 12 leaves no room for a level. Only 0
  // or 13 to 25 values are accepted with stiffnessMode 11 or more.
  const std::string kCount =
      ", allowed 0 (the ten default levels) or 13 to 25 with stiffnessMode 11 or more (the "
      "levels, then 12 control values)";
  const std::vector<Case> cases = {
      {"one level and no control values", 3, {"1.0"}, 0, "nStiffnessValues = 1" + kCount},
      {"twelve values: no room for a level", 3,
       {"0", "1", "0", "0", "0", "0", "0", "0", "2.0", "10", "0", "0"}, 0,
       "nStiffnessValues = 12" + kCount},
      {"a target of freedom 7", 3, levelValues("1", "7", someTargets), 4,
       "the degree of freedom of the stiffness estimation = 7, allowed 1 to 6"},
      {"a target of freedom 0", 3, levelValues("1", "0", someTargets), 4,
       "the degree of freedom of the stiffness estimation = 0, allowed 1 to 6"},
      {"the rotation about X of a plane cap", 2, levelValues("1", "4", someTargets), 4,
       "the degree of freedom of the stiffness estimation = 4, allowed 1, 2, 3 or 6 (the "
       "rotation about Z) in two dimensions"},
      {"the component of a freedom a plane cap does not have", 2,
       levelValues("0", "5", someTargets, "1"), 4,
       "the degree of freedom of the stiffness estimation = 5, allowed 1, 2, 3 or 6 (the "
       "rotation about Z) in two dimensions"},
      {"a zero target of the horizontal displacement Z", 3,
       levelValues("1", "3", {"0.1", "0.2", "0", "0.004", "0.005", "0.006"}), 7,
       "the target of degree of freedom 3 = 0, allowed a nonzero displacement or rotation in the "
       "target deflection basis"},
      // The plane cap's rotation reads the slot of the rotation about Z, value n + 8, not the
      // one of the displacement Z.
      {"a zero rotation target of a plane cap", 2,
       levelValues("1", "3", {"0.1", "0.2", "0.3", "0.004", "0.005", "0"}), 10,
       "the target of degree of freedom 3 = 0, allowed a nonzero displacement or rotation in the "
       "target deflection basis"},
      {"a zero rotation target of a plane cap chosen as 6", 2,
       levelValues("1", "6", {"0.1", "0.2", "0.3", "0.004", "0.005", "0"}), 10,
       "the target of degree of freedom 6 = 0, allowed a nonzero displacement or rotation in the "
       "target deflection basis"},
  };
  // Every case uses stiffnessMode 11. The message names the count line when valueOnTheLine is 0,
  // otherwise the line of value k.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const InputText t = stiffnessInput(c.analysisType, 11, c.values);
    model_ = std::make_unique<AnalysisModel>();
    EXPECT_EQ(read(t), kRangeError);
    // The stiffness count sits on the line after the distributed load. For example, a message on
    // value 4 names that line plus 4.
    const int countLine = lineOf(t.text(), "7 1 1 1 0 1 0.5 1 0.25") + 1;
    EXPECT_EQ(errorDetail(), "case.inp, line " + std::to_string(countLine + c.valueOnTheLine) +
                                 ": " + c.message);
  }

  struct Accepted {
    const char* label;
    int analysisType;
    int mode;
    std::vector<std::string> values;
  };
  // Each accepted case must read with kOk, covering default levels, mode 5 with levels alone,
  // freedom 0 for the whole vector, and the plane cap's rotation chosen as 6 or 3.
  const std::vector<Accepted> accepted = {
      {"no values: the default levels", 3, 11, {}},
      {"the flexibility scheme reads levels alone", 3, 5, {"0.5", "1.0"}},
      {"the total load on the whole vector reads no freedom", 3, 11,
       levelValues("0", "0", {"0", "0", "0", "0", "0", "0"})},
      {"a plane cap's rotation chosen as 6, its target in the slot of the rotation about Z", 2,
       11, levelValues("1", "6", {"0", "0", "0", "0", "0", "0.001"})},
      {"a plane cap's rotation chosen as 3", 2, 11,
       levelValues("1", "3", {"0", "0", "0", "0", "0", "-0.001"})},
      {"a negative target of freedom 5 in space", 3, 12,
       levelValues("1", "5", {"0", "0", "0", "0", "-0.002", "0"})},
  };
  for (const Accepted& c : accepted) {
    SCOPED_TRACE(c.label);
    model_ = std::make_unique<AnalysisModel>();
    EXPECT_EQ(read(stiffnessInput(c.analysisType, c.mode, c.values)), kOk) << errorDetail();
  }
}

TEST_F(InputReaderTest, RowSpacingOfZeroIsAcceptedWhenNoFactorIsEstimated) {
  // The spacing only places the row's piles for the estimated factors.
  for (const char* control : {"1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "1 2 0 0 0 0 0 2 0 0 0 0 0 0 0 0"}) {
    SCOPED_TRACE(control);
    InputText t = baseInput();
    t.control = controlRecord(control);
    t.groups = "D\n1\n2 1 1 0 0 0\n0.0 0.0 1.0 1.0 1.0\n0.0 0.0 14.0 0.0\n";
    model_ = std::make_unique<AnalysisModel>();
    EXPECT_EQ(read(t), kOk) << errorDetail();
    EXPECT_EQ(model_->pileRows[1].pileCount, 1);
    EXPECT_EQ(model_->pileRows[1].pileSpacing, 0.0);
  }
}

TEST_F(InputReaderTest, ReferencesToExistingRowsAreAccepted) {
  // The far ends of every checked reference, and the values that mean "none".
  InputText t = baseInput();
  // Switches on N, G, H, I, J and J1, so every reference of the two pile rows, and the property's
  // set numbers, have a table to point to.
  t.control = controlRecord("1 3 0 0 1 1 1 0 1 0 1 0 1 0 0 0");
  t.groups = "D\n2\n"
             "1 1 1 -2 2 1 0 0\n0.0 0.0 1.0 1.0 1.0 1.0 1.0\n0.0 0.0 0.0 0.0 90.0 0.0\n"
             "1 1 2 0 0 0 -1 0\n0.0 0.0 1.0 1.0 1.0 1.0 1.0\n0.0 36.0 0.0 0.0 90.0 0.0\n";
  // The distributed load now runs to pile 2, the last pile of record D.
  replaceIn(t.loadCases, "7 1 1 1 0 1 0.5 1 0.25\n", "7 1 2 1 0 1 0.5 1 0.25\n");
  t.properties = "E1\n2\n"
                 "1 1\n50 600.0 1\n0.0 600.0 1 29000000.0 1 1\n"
                 "2 2\n100 720.0 2\n0.0 360.0 1 4.0E6 1 1\n360.0 720.0 1 4.0E6 1 1\n";
  // The p-y curve to print sits on pile group 2, the last one.
  t.optional = "N\n1\n2 60.0\n0\n"
               "G\n2\n1 1\n0.0\n2\n0.0 0.0\n500.0 1.0\n2 1\n0.0\n2\n0.0 0.0\n400.0 1.0\n"
               "H\n2\n1 1\n0.0 0.0\n2 1\n0.0 0.0\n"
               "I\n1\n1 1\n0.0 0.0\n"
               "J\n1\n1 1\n0.0\n2 2\n0.0 0.0\n5.0E6 1.0E-3\n"
               "J1\n1\n1 1\n0.0 1.0 1.0\n";
  ASSERT_EQ(read(t), kOk) << errorDetail();
  EXPECT_EQ(model_->pileGroups[2].property, 2);
  EXPECT_EQ(model_->pileProperties[2].sections[2].from, 360.0);
}

TEST_F(InputReaderTest, ValuesThatMeanSomethingAreAccepted) {
  struct Case {
    const char* label;
    std::function<void(InputText&)> edit;
  };
  // Each edit gives a value that a table or a criterion accepts and must read with kOk.
  const std::vector<Case> cases = {
      {"distributed load sets of 0: no load along Y, none along Z",
       [](InputText& t) {
         replaceIn(t.loadCases, "7 1 1 1 0 1 0.5 1 0.25\n", "7 1 1 1 0 0 0.5 0 0.25\n");
       }},
      {"moment-curvature sets of 0: linear bending",
       [](InputText& t) {
         t.control = controlRecord("1 3 0 0 0 0 0 0 1 0 0 0 0 0 0 0");
         replaceIn(t.properties, "29000000.0 0 0\n", "29000000.0 0 1\n");
         t.optional = "J\n1\n1 1\n0.0\n2 2\n0.0 0.0\n5.0E6 1.0E-3\n";
       }},
      {"factor columns of zero without user factors",
       [](InputText& t) {
         replaceIn(t.groups, "0.0 0.0 1.0 1.0 1.0 1.0 1.0\n", "0.0 0.0 0.0 0.0 0.0 0.0 1.0\n");
       }},
      {"a two-dimensional run never reads nlEISetZ",
       [](InputText& t) {
         t.control = controlRecord("1 2 0 0 0 0 0 0 1 0 0 0 0 0 0 0");
         t.groups = "D\n1\n2 3 1 0 0 0\n0.0 36.0 1.0 1.0 1.0\n0.0 0.0 14.0 0.0\n";
         // nlEISetZ 7 refers to no set, yet a two-dimensional run never reads it, so it is not
         // checked.
         replaceIn(t.properties, "29000000.0 0 0\n", "29000000.0 1 7\n");
         t.optional = "J\n1\n1 1\n0.0\n2 2\n0.0 0.0\n5.0E6 1.0E-3\n";
       }},
      {"angles of a full turn either way",
       [](InputText& t) {
         replaceIn(t.groups, "0.0 0.0 0.0 0.0 90.0 0.0\n", "0.0 0.0 0.0 -360.0 360.0 0.0\n");
       }},
      {"the smallest increment factor above 0, and a cap of no thickness",
       [](InputText& t) {
         // 1.0E-300 is above 0 and so a valid increment factor.
         replaceIn(t.loadCases, "0.001 0.00001 1.0 0.1\n", "0.001 0.00001 1.0E-300 0.1\n");
         t.cap = "B\n120.0 96.0 0.0\n";
       }},
      {"a section of no length, a drilled shaft",
       [](InputText& t) {
         replaceIn(t.properties, "50 600.0 1\n", "50 600.0 2\n");
         // A drilled shaft with two sections, the second running from 600 to 600, shows that a
         // section may have no length.
         replaceIn(t.properties, "1 1\n50", "1 2\n50");
         t.properties += "600.0 600.0 1 29000000.0 0 0\n";
       }},
      {"a general section's value 2 is no diameter",
       [](InputText& t) {
         replaceIn(t.sections, "1 1 1\n", "1 1 0\n");
         replaceIn(t.sections, "16.0 15.0 0.1", "16.0 99.0 0.1");
       }},
      {"friction angles of 0 and 90 degrees in a sand",
       [](InputText& t) {
         t.soil = "F\n1\n1 4\n0.0 720.0\n2 9\n0.036 0.0 0.0 60.0 0.0 0.0 0.0 0.0 0.0\n"
                  "0.040 0.0 90.0 60.0 0.0 0.0 0.0 0.0 0.0\n";
       }},
      {"values a criterion does not read stay unchecked",
       [](InputText& t) {
         // A clay's friction angle, a sand's cohesion, a liquefied sand's everything but its
         // unit weight.
         t.soil = "F\n3\n"
                  "1 1\n0.0 120.0\n2 9\n0.036 1.5 -34.0 -1.0 -1.0 0.01 -1.0 0.0 0.0\n"
                  "0.040 3.0 95.0 -1.0 -1.0 0.005 -1.0 0.0 0.0\n"
                  "2 4\n120.0 360.0\n2 9\n0.036 -5.0 34.0 60.0 -1.0 -1.0 -1.0 0.0 0.0\n"
                  "0.040 -5.0 36.0 60.0 -1.0 -1.0 -1.0 0.0 0.0\n"
                  "3 11\n360.0 720.0\n2 9\n0.036 -5.0 -34.0 -1.0 -1.0 -1.0 -1.0 0.0 0.0\n"
                  "0.040 -5.0 400.0 -1.0 -1.0 -1.0 -1.0 0.0 0.0\n";
       }},
      {"a liquefied sand of one value, curves given",
       [](InputText& t) {
         t.control = controlRecord("1 3 0 0 0 1 1 0 0 0 0 0 0 0 0 0");
         replaceIn(t.groups, "1 2 1 0 0 0 0 5\n", "1 2 1 0 1 1 0 5\n");
         // With both curve tables given, a liquefied sand (type 11) needs only its unit weight, so
         // one value per point line is enough.
         t.soil = "F\n1\n1 11\n0.0 720.0\n2 1\n0.036\n0.040\n";
         t.optional = "H\n1\n1 2\n0.0 0.0\n1.0 1.0E5\nI\n1\n1 2\n0.0 0.0\n0.01 3.0E6\n";
       }},
      {"soil types 5, 6 and 9 exist",
       [](InputText& t) {
         // The user-curve layer reads the set that the pile names.
         t.control = controlRecord("1 3 0 0 1 0 0 0 0 0 0 0 0 0 0 0");
         replaceIn(t.groups, "1 2 1 0 0 0 0 5\n", "1 2 1 -1 0 0 0 5\n");
         t.optional = "G\n1\n1 1\n0.0\n2\n0.0 0.0\n500.0 1.0\n";
         t.soil = "F\n3\n"
                  "1 5\n0.0 120.0\n2 9\n0.036 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
                  "0.040 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
                  "2 6\n120.0 360.0\n2 9\n0.08 500.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
                  "0.08 500.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
                  "3 9\n360.0 720.0\n2 9\n0.08 500.0 0.0 0.0 1.0E5 0.0005 50.0 0.0 0.0\n"
                  "0.08 500.0 0.0 0.0 1.0E5 0.0005 50.0 0.0 0.0\n";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    InputText t = baseInput();
    c.edit(t);
    model_ = std::make_unique<AnalysisModel>();
    EXPECT_EQ(read(t), kOk) << errorDetail();
  }
}

TEST_F(InputReaderTest, ExamplesReadWithoutError) {
  struct Case {
    const char* file;
    std::function<void(const AnalysisModel&)> check;
  };
  const std::vector<Case> cases = {
      {"pier_footing_3d/pier_footing_3d.inp",
       [](const AnalysisModel& m) {
         EXPECT_EQ(m.control.analysisType, 3);
         EXPECT_EQ(m.control.reductionFactorOption, 1);
         EXPECT_EQ(m.cap.capLength, 240.0);
         ASSERT_EQ(m.nLoadCases, 2);
         EXPECT_EQ(m.caseEnvelope.enabled, 1);
         EXPECT_EQ(m.loadCases[1].loadingType(), 1);
         EXPECT_EQ(m.loadCases[1].concentratedLoads[1].verticalX, 1200000.0);
         EXPECT_EQ(m.loadCases[2].cycles(), 100);
         EXPECT_EQ(loadTypeName(m.loadCases[2].loadType()), padded("Wind, WN", 32));
         EXPECT_EQ(m.loadCases[2].concentratedLoads[1].momentX, 300000.0);
         EXPECT_EQ(m.loadCases[2].distributedLoads[1].lastPile, 6);
         ASSERT_EQ(m.nCombinations, 1);
         EXPECT_EQ(m.combinations[1].nTerms(), 2);
         EXPECT_EQ(m.combinations[1].terms[1].factor, 1.25);
         EXPECT_EQ(m.combinations[1].terms[2].loadCase, 2);
         EXPECT_EQ(m.distributedLoadSets[1].points[2].depth, 120.0);
         ASSERT_EQ(m.nPileGroups, 6);
         EXPECT_EQ(m.pileGroups[2].property, 2);
         EXPECT_EQ(m.pileGroups[4].alpha, 180.0);
         EXPECT_EQ(m.pileGroups[6].beta, 80.5377);
         EXPECT_EQ(m.pileGroups[6].z, 48.0);
         ASSERT_EQ(m.nPileProperties, 2);
         EXPECT_EQ(m.pileProperties[1].length, 840.0);
         EXPECT_EQ(m.pileProperties[2].sections[1].crossSection, 2);
         ASSERT_EQ(m.nCrossSections, 2);
         EXPECT_EQ(m.crossSections[1].name.view(), padded("PIPE 16 X 0.5", 80));
         EXPECT_EQ(m.crossSections[1].type, 1);
         EXPECT_EQ(m.crossSections[2].values[kBottomValues + kInertiaZ], 3201.3);
         ASSERT_EQ(m.nSoilLayers, 3);
         EXPECT_EQ(m.soilLayers[2].type, 4);
         EXPECT_EQ(m.soilLayers[2].points[2][3], 36.0);
         EXPECT_EQ(m.soilLayers[3].xBottom, 1200.0);
         ASSERT_EQ(m.nPrintedPyCurves, 2);
         EXPECT_EQ(m.printedPyCurves[2].depth, 240.0);
       }},
      {"abutment_2d/abutment_2d.inp",
       [](const AnalysisModel& m) {
         EXPECT_EQ(m.control.analysisType, 2);
         ASSERT_EQ(m.nLoadCases, 1);
         EXPECT_EQ(m.loadCases[1].concentratedLoads[1].momentZ, -1200000.0);
         EXPECT_EQ(m.nCombinations, 0);
         EXPECT_EQ(m.nDistributedLoadSets, 0);
         ASSERT_EQ(m.nPileGroups, 2);
         EXPECT_EQ(m.pileRows[1].pileCount, 5);
         EXPECT_EQ(m.pileRows[1].slope, 14.04);
         EXPECT_EQ(m.pileRows[2].horizontal, 36.0);
         EXPECT_EQ(m.pileRows[2].pileSpacing, 72.0);
         EXPECT_EQ(m.crossSections[1].type, 4);
         EXPECT_EQ(m.crossSections[1].values[kInertiaY], 261.0);
         EXPECT_EQ(m.soilLayers[2].points[1][2], 13.89);
         EXPECT_EQ(m.soilLayers[2].points[2][6], 0.005);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    model_ = std::make_unique<AnalysisModel>();
    clearErrorDetail();
    // Loads each example file from the source tree, then reads it with the test's curve path.
    ASSERT_TRUE(in_.load(std::string(TAVRO_SOURCE_DIR) + "/examples/" + c.file));
    ASSERT_EQ(readInputFile(in_, *model_, curvePath_.string()), kOk) << errorDetail();
    // atEnd shows that the reader consumed the whole example file, with no text left after the
    // last section it read.
    EXPECT_TRUE(in_.atEnd());
    c.check(*model_);
  }
}

// Going past the values out of their range and the missing rows: a distributed load with a
// negative pile increment and a missing set (line 19), a missing pile property (line 30,
// checked once record E1 is read) and a pile of no increments (line 36).
InputText inputWithRangeErrors() {
  // The distributed load gets pile increment -1 and set 2, the pile row refers to property 2, and
  // the property gets 0 increments. Each of these is a range error that the collecting read can go
  // past.
  InputText t = baseInput();
  replaceIn(t.loadCases, "7 1 1 1 0 1 0.5 1 0.25\n", "7 1 1 1 -1 2 0.5 1 0.25\n");
  replaceIn(t.groups, "1 2 1 0 0 0 0 5\n", "1 2 2 0 0 0 0 5\n");
  replaceIn(t.properties, "50 600.0 1\n", "0 600.0 1\n");
  return t;
}

TEST_F(InputReaderTest, CollectingReadGoesPastRangeErrorsInTheOrderOfTheFile) {
  const std::vector<std::string> expected = {
      "case.inp, line 19: pileIncrement = -1, allowed 0 or more (0: the difference of the "
      "bounds)",
      "case.inp, line 19: setY = 2, allowed 0 (no load along Y) or 1 to 1 (the distributed "
      "load sets)",
      "case.inp, line 30: property = 2, allowed 1 to 1 (the pile properties)",
      "case.inp, line 36: increments = 0, allowed 1 to 100",
  };
  const InputText t = inputWithRangeErrors();
  std::vector<std::string> collected;
  clearErrorDetail();
  in_.assign(t.text(), "case.inp");
  // With a collected list the read goes on to the end, collects the four messages in line order,
  // and returns kRangeError.
  EXPECT_EQ(readInputFile(in_, *model_, curvePath_.string(), &collected), kRangeError);
  EXPECT_EQ(collected, expected);
  // The first collected message is the error detail, as it would be for a read without a list.
  EXPECT_EQ(errorDetail(), expected[0]);
  // The values gone past are stored and the reading went on to the end.
  EXPECT_EQ(model_->loadCases[1].distributedLoads[1].pileIncrement, -1);
  EXPECT_EQ(model_->loadCases[1].distributedLoads[1].factorZ, 0.25);
  EXPECT_EQ(model_->pileGroups[1].property, 2);
  EXPECT_EQ(model_->pileProperties[1].increments, 0);
  EXPECT_EQ(model_->nSoilLayers, 1);
  // The last soil point value was stored, so the reading went on past every error to the end of
  // the file.
  EXPECT_EQ(model_->soilLayers[1].points[2][1], 0.040);

  // Read as a run reads it, the file stops at the first.
  model_ = std::make_unique<AnalysisModel>();
  // Without a list the read stops at its first error, which gives the same message as the first
  // collected one.
  EXPECT_EQ(read(t), kRangeError);
  EXPECT_EQ(errorDetail(), expected[0]);

  // A good file gives nothing.
  collected.clear();
  model_ = std::make_unique<AnalysisModel>();
  in_.assign(baseInput().text(), "case.inp");
  EXPECT_EQ(readInputFile(in_, *model_, curvePath_.string(), &collected), kOk) << errorDetail();
  EXPECT_TRUE(collected.empty());
}

TEST_F(InputReaderTest, CollectingReadGoesPastValuesThatMeanNothing) {
  struct Case {
    const char* label;
    std::function<void(InputText&)> edit;
    std::vector<std::string> collected;  // the start of each message
    std::function<void(const AnalysisModel&)> check;  // what was read past them
  };
  // Each case lists the start of every collected message. The full text of each is checked by the
  // range test.
  const std::vector<Case> cases = {
      {"a value of every kind on the lines of the base file",
       [](InputText& t) {
         // One value out of range in each section of the base file, each on its own line,
         // collected in line order.
         t.cap = "B\n120.0 96.0 -36.0\n";
         replaceIn(t.loadCases, "0.001 0.00001 1.0 0.1\n", "0.001 0.00001 0.0 0.1\n");
         replaceIn(t.groups, "0.0 0.0 0.0 0.0 90.0 0.0\n", "0.0 0.0 0.0 900.0 90.0 0.0\n");
         replaceIn(t.properties, "50 600.0 1\n", "50 600.0 7\n");
         replaceIn(t.properties, "0.0 600.0 1 29000000.0", "700.0 600.0 1 29000000.0");
         replaceIn(t.sections, "16.0 15.0 0.1", "16.0 17.5 0.1");
         replaceIn(t.soil, "1 1\n0.0 720.0\n", "1 99\n0.0 720.0\n");
       },
       {"case.inp, line 6: capThickness = -36", "case.inp, line 10: incrementFactor = 0",
        "case.inp, line 32: alpha = 900", "case.inp, line 36: pileType = 7",
        "case.inp, line 37: to = 600", "case.inp, line 42: the internal diameter = 17.5",
        "case.inp, line 46: the soil type = 99"},
       [](const AnalysisModel& m) {
         EXPECT_EQ(m.pileProperties[1].pileType, 7);
         EXPECT_EQ(m.soilLayers[1].points[2][6], 0.005);
       }},
      {"soil values",
       [](InputText& t) {
         // Five values per line are too few for clay, yet the reading goes on. The two point
         // values below are collected as well.
         replaceIn(t.soil, "2 9\n", "2 5\n");
         replaceIn(t.soil, "0.036 1.5 ", "0.0 1.5 ");
         replaceIn(t.soil, "0.040 3.0 ", "0.040 -3.0 ");
       },
       {"case.inp, line 48: the number of values per point line of layer 1 = 5",
        "case.inp, line 49: the effective unit weight at the top of layer 1 = 0",
        "case.inp, line 50: the undrained cohesion at the bottom of layer 1 = -3"},
       [](const AnalysisModel& m) { EXPECT_EQ(m.soilLayers[1].points[2][5], 0.0); }},
      {"no pile groups: the layout of record D is its heading and the count line",
       [](InputText& t) {
         t.groups = "D\n0\n";
         replaceIn(t.loadCases, "1\n7 1 1 1 0 1 0.5 1 0.25\n", "0\n");
       },
       {"case.inp, line 28: the number of pile groups = 0"},
       [](const AnalysisModel& m) {
         EXPECT_EQ(m.nPileGroups, 0);
         EXPECT_EQ(m.nPileProperties, 1);
         EXPECT_EQ(m.nSoilLayers, 1);
       }},
      {"an analysis type other than 2 or 3 reads no pile groups",
       [](InputText& t) {
         // An analysis type other than 2 or 3 reads nothing after the heading of record D. Record
         // E1 follows at once, as its increments show.
         t.control = controlRecord("1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
         t.groups = "D\n";
         replaceIn(t.loadCases, "1\n7 1 1 1 0 1 0.5 1 0.25\n", "0\n");
       },
       {"case.inp, line 4: analysisType = 1"},
       [](const AnalysisModel& m) {
         EXPECT_EQ(m.nPileGroups, 0);
         EXPECT_EQ(m.pileProperties[1].increments, 50);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    InputText t = baseInput();
    c.edit(t);
    model_ = std::make_unique<AnalysisModel>();
    clearErrorDetail();
    in_.assign(t.text(), "case.inp");
    std::vector<std::string> collected;
    // Every case ends with kRangeError, the error detail is the first message, and the input is
    // read to its end.
    EXPECT_EQ(readInputFile(in_, *model_, curvePath_.string(), &collected), kRangeError);
    ASSERT_EQ(collected.size(), c.collected.size()) << testing::PrintToString(collected);
    for (std::size_t k = 0; k < collected.size(); ++k) {
      EXPECT_EQ(collected[k].substr(0, c.collected[k].size()), c.collected[k]);
    }
    EXPECT_EQ(errorDetail(), collected.front());
    EXPECT_TRUE(in_.atEnd());
    c.check(*model_);
  }
}

TEST_F(InputReaderTest, CollectingReadEndsAtWhatItCannotGoPast) {
  struct Case {
    const char* label;
    std::function<void(InputText&)> edit;
    ErrorCode code;
    std::vector<std::string> collected;  // the start of each message
  };
  const std::vector<Case> cases = {
      {"a word for a number in record E1",
       [](InputText& t) { replaceIn(t.properties, "29000000.0 0 0\n", "29000000.0 x 0\n"); },
       kInputReadError,
       // The property of line 30 waits for the end of record E1 and is never checked.
       {"case.inp, line 19: pileIncrement = -1", "case.inp, line 19: setY = 2",
        "case.inp, line 36: increments = 0", "case.inp, line 37"}},
      {"the end of the file in the soil layer",
       [](InputText& t) { t.soil = "F\n1\n1 1\n0.0 720.0\n2 9\n"; }, kInputReadError,
       {"case.inp, line 19: pileIncrement", "case.inp, line 19: setY",
        "case.inp, line 30: property = 2", "case.inp, line 36: increments",
        "case.inp, line 49"}},
      {"more soil layers than the tables hold",
       [](InputText& t) { replaceIn(t.soil, "F\n1\n", "F\n21\n"); }, kCapacityError,
       {"case.inp, line 19: pileIncrement", "case.inp, line 19: setY",
        "case.inp, line 30: property = 2", "case.inp, line 36: increments",
        "case.inp, line 45: soil layers count 21 is above the capacity of 20"}},
      {"a negative soil layer count",
       [](InputText& t) { replaceIn(t.soil, "F\n1\n", "F\n-1\n"); }, kRangeError,
       {"case.inp, line 19: pileIncrement", "case.inp, line 19: setY",
        "case.inp, line 30: property = 2", "case.inp, line 36: increments",
        "case.inp, line 45: soil layers count -1 is negative, allowed 0 (none) to 20"}},
      {"more values per soil point line than a line holds",
       [](InputText& t) { replaceIn(t.soil, "2 9\n", "3 11\n"); }, kRangeError,
       {"case.inp, line 19: pileIncrement", "case.inp, line 19: setY",
        "case.inp, line 30: property = 2", "case.inp, line 36: increments",
        "case.inp, line 48: the number of point lines = 3, allowed 2 (top, then bottom)",
        "case.inp, line 48: the number of values per point line = 11, allowed 1 to 10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    InputText t = inputWithRangeErrors();
    c.edit(t);
    model_ = std::make_unique<AnalysisModel>();
    clearErrorDetail();
    in_.assign(t.text(), "case.inp");
    std::vector<std::string> collected;
    EXPECT_EQ(readInputFile(in_, *model_, curvePath_.string(), &collected), c.code);
    ASSERT_EQ(collected.size(), c.collected.size()) << testing::PrintToString(collected);
    for (std::size_t k = 0; k < collected.size(); ++k) {
      EXPECT_EQ(collected[k].substr(0, c.collected[k].size()), c.collected[k]);
    }
    // The failure that ended the reading is the error detail, as in a run.
    EXPECT_EQ(errorDetail(), collected.back());
  }
}

TEST(LoadTypeName, NamesAndTheSpecialType) {
  struct Case {
    int code;
    std::string name;
  };
  // Codes outside the named ones, such as 12, -1 and 99, all give "Special, Sp". Every name is
  // padded to 32 characters.
  const Case cases[] = {
      {0, "Dead, DL"},     {1, "Live, LL"},         {7, "Soils, Hsl"},
      {8, "Roof Live, Lr"}, {11, "Temperature, Tm"}, {12, "Special, Sp"},
      {-1, "Special, Sp"}, {99, "Special, Sp"},
  };
  for (const Case& c : cases) EXPECT_EQ(loadTypeName(c.code), padded(c.name, 32)) << c.code;
}

}  // namespace
}  // namespace tavro
