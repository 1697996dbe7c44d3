/*
 * Tests the check command's warnings and its analysis-pieces text on small inputs derived from one
 * base case. Each case edits kQuietPile by text replacement, or uses planeRow for a
 * two-dimensional row, and reads it with the engine reader into a model owned by the fixture. The
 * warnings are then matched in order against expected fragments. TearDown closes channels and
 * clears the error detail after each test, as checkCommand does after a read.
 */
#include "cli/check_command.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/input_reader.h"
#include "io/channels.h"
#include "io/free_format_input.h"
#include "test_support.h"

namespace tavro::cli {
namespace {

// One vertical pipe pile, 600 in long in 60 elements, head at X = 0 with the ground there,
// under a 36 in cap, in one soft clay layer down to X = 800: nothing to warn about.
constexpr const char* kQuietPile =
    "ONE VERTICAL PILE IN SOFT CLAY\n"                            // 1
    "CHECK WARNINGS\n"                                            // 2
    "CONTROL\n"                                                   // 3
    "1 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"                           // 4
    "PILE CAP\n"                                                  // 5
    "120.0 120.0 36.0\n"                                          // 6
    "LOAD CASES\n"                                                // 7
    "0 0 0 0 0\n"                                                 // 8
    "LOAD COMBINATIONS\n"                                         // 9
    "0 0 0 0 0\n"                                                 // 10
    "DISTRIBUTED LOAD SETS\n"                                     // 11
    "0\n"                                                         // 12
    "PILE GROUPS\n"                                               // 13
    "1\n"                                                         // 14
    "2 2 1 0 0 0 0 0\n"                                           // 15
    "0.0 0.0 1.0 1.0 1.0 1.0 1.0\n"                               // 16
    "0.0 0.0 0.0 0.0 90.0 0.0\n"                                  // 17
    "PILE PROPERTIES\n"                                           // 18
    "1\n"                                                         // 19
    "1 1\n"                                                       // 20
    "60 600.0 1\n"                                                // 21
    "0.0 600.0 1 29000000.0 0 0\n"                                // 22
    "CROSS SECTIONS\n"                                            // 23
    "1\n"                                                         // 24
    "1 1 1\n"                                                     // 25
    "'PIPE 24'\n"                                                 // 26
    "24.0 23.0 0.0 0.0 0.0 0.0 0.0 0.0\n"                         // 27
    "11200000.0 37.0 2550.0 2550.0 0.0 5.712E10 0.0 0.0 0.0 0\n"  // 28
    "SOIL LAYERS\n"                                               // 29
    "1\n"                                                         // 30
    "1 1\n"                                                       // 31
    "0.0 800.0\n"                                                 // 32
    "2 9\n"                                                       // 33
    "0.03 3.0 0.0 30.0 0.0 0.02 0.0 0.0 0.0\n"                    // 34
    "0.03 6.0 0.0 30.0 0.0 0.02 0.0 0.0 0.0\n";                   // 35

// The same as rows of a two-dimensional run: one row of three vertical piles.
std::string planeRow(const std::string& geometry) {
  // Changes the analysis type in record A from 3 to 2 and replaces the group records with one row
  // of three piles, the last line of which is the given geometry.
  std::string text = kQuietPile;
  text.replace(text.find("1 3 0 0"), 7, "1 2 0 0");
  const std::string rows =
      "2 2 1 0 0 0 0 0\n0.0 0.0 1.0 1.0 1.0 1.0 1.0\n0.0 0.0 0.0 0.0 90.0 0.0\n";
  text.replace(text.find(rows), rows.size(),
               "2 3 1 0 0 0\n0.0 72.0 1.0 1.0 1.0\n" + geometry + "\n");
  return text;
}

class CheckWarnings : public ::testing::Test {
 protected:
  // One model per test, reused by every case in that test's loop.
  std::unique_ptr<AnalysisModel> model = std::make_unique<AnalysisModel>();

  void TearDown() override {
    closeAllChannels();
    clearErrorDetail();
  }
  /// The warnings of an input that reads without error.
  std::vector<std::string> warningsOf(const std::string& text) {
    // The name case.inp gives messages a file name. The read must succeed, and in.currentLine()
    // tells inputTextFacts where the reader stopped.
    FreeFormatInput in;
    in.assign(text, "case.inp");
    clearErrorDetail();
    const ErrorCode rc = readInputFile(in, *model, "/dev/null");
    closeAllChannels();
    EXPECT_EQ(rc, kOk) << errorDetail();
    return inputWarnings(*model, inputTextFacts(text, in.currentLine()));
  }
};

// Puts each warning on its own indented line for failure output.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

// Each case lists fragments, not whole messages, and an empty list means the input must give no
// warning. Examples: beta 44 warns at 44.0 degrees while 46 is quiet; a head at X -36 with ground
// 36 under a 36 cap puts the ground at X 0, the layer top, so neither the head nor the ground
// warns.
TEST_F(CheckWarnings, LegalInputsThatAreVeryLikelyMistakes) {
  struct Case {
    const char* what;
    std::string input;
    std::vector<std::string> expected;  // a part of each warning, in order
  };
  // One character over the 80 that are kept.
  const std::string title81(81, 'T');
  const Case cases[] = {
      {"a vertical pile in clay with 60 elements", kQuietPile, {}},
      // beta is the angle of the axis below the horizontal: 0 0 is a horizontal pile.
      {"alpha and beta both 0",
       tavro::testing::replaced(kQuietPile, "0.0 0.0 0.0 0.0 90.0 0.0", "0.0 0.0 0.0 0.0 0.0 0.0"),
       {"pile 1 (line 15): the axis lies 0.0 degrees from the horizontal (alpha 0, beta 0;"}},
      {"44 degrees below the horizontal",
       tavro::testing::replaced(kQuietPile, "0.0 0.0 0.0 0.0 90.0 0.0", "0.0 0.0 0.0 30.0 44.0 0.0"),
       {"the axis lies 44.0 degrees from the horizontal (alpha 30, beta 44;"}},
      {"46 degrees below the horizontal",
       tavro::testing::replaced(kQuietPile, "0.0 0.0 0.0 0.0 90.0 0.0", "0.0 0.0 0.0 30.0 46.0 0.0"),
       {}},
      {"an axis 150 degrees from Y: 30 from the horizontal",
       tavro::testing::replaced(kQuietPile, "0.0 0.0 0.0 0.0 90.0 0.0", "0.0 0.0 0.0 0.0 150.0 0.0"),
       {"the axis lies 30.0 degrees from the horizontal"}},
      // The ground 48 below the head, under a 36 in cap; the layers start at the head.
      {"ground 48 below the head",
       tavro::testing::replaced(kQuietPile, "0.0 0.0 0.0 0.0 90.0 0.0", "0.0 0.0 0.0 0.0 90.0 48.0"),
       {"pile 1 (line 15): the head stands 48 above the ground",
        "its ground surface, X = 48 (head X 0 plus ground 48), is not the top of the soil layers, "
        "X = 0"}},
      {"ground one cap thickness below the head, at the top of the layers",
       tavro::testing::replaced(kQuietPile, "0.0 0.0 0.0 0.0 90.0 0.0", "-36.0 0.0 0.0 0.0 90.0 36.0"),
       {}},
      // 600 in from the head at X = 0: the tip node at X = 600, 100 in below the layers.
      {"tip below the deepest layer",
       tavro::testing::replaced(kQuietPile, "0.0 800.0\n", "0.0 500.0\n"),
       {"pile 1 (line 15): the tip, X = 600, lies below the bottom of the deepest soil layer, X = "
        "500; "
        "the analysis would stop with result code 3"}},
      {"tip on the bottom of the deepest layer",
       tavro::testing::replaced(kQuietPile, "0.0 800.0\n", "0.0 600.0\n"),
       {}},
      {"40 elements in clay at the surface",
       tavro::testing::replaced(kQuietPile, "60 600.0 1", "40 600.0 1"),
       {"pile property 1 has 40 elements and pile 1 (line 15) meets clay at the ground surface"}},
      {"40 elements in sand",
       tavro::testing::replaced(tavro::testing::replaced(kQuietPile, "60 600.0 1", "40 600.0 1"), "1 1\n0.0 800.0",
                "1 4\n0.0 800.0"),
       {}},
      {"40 elements in clay without strength at the surface",
       tavro::testing::replaced(tavro::testing::replaced(kQuietPile, "60 600.0 1", "40 600.0 1"), "0.03 3.0 0.0", "0.03 0.0 0.0"),
       {}},
      {"a title of 81 characters",
       tavro::testing::replaced(kQuietPile, "ONE VERTICAL PILE IN SOFT CLAY", title81),
       {"the title has 81 characters: only the first 80 are kept"}},
      {"a title of 80 characters and trailing blanks",
       tavro::testing::replaced(kQuietPile, "ONE VERTICAL PILE IN SOFT CLAY", std::string(80, 'T') + "    "),
       {}},
      {"printed curves switched on with none to print",
       tavro::testing::replaced(kQuietPile, "1 3 0 0 0 0 0 0 0 0 0", "1 3 0 0 0 0 0 0 0 0 1") +
           "N - CURVES TO PRINT\n0\n",
       {"printPyCurvesOn is 1 but Table N (p-y curves to print) is empty"}},
      {"input axial curves that no pile uses",
       tavro::testing::replaced(kQuietPile, "1 3 0 0 0 0", "1 3 0 0 0 1") +
           "H - AXIAL CURVES\n1\n1 2\n0.0 0.0\n1.0 1000.0\n",
       {"userAxialCurvesOn is 1 but no pile uses Table H (axial load-displacement curves)"}},
      {"a switch of 2",
       tavro::testing::replaced(kQuietPile, "0 0 0 0 0 0 0 0 0 0 0 0 0 0\n", "0 0 0 0 0 0 0 0 0 0 2 0 0 0\n"),
       {"depthFactorsOn is 2: Table J1 (reduction factors along depth) is read only when it is 1"}},
      {"a table after the last section, its switch off",
       std::string(kQuietPile) + "\nJ2 - SOIL MOVEMENT\n1\n0.0 1.0 0.0\n",
       {"the lines from line 37 on are not read"}},
      {"blank lines after the last section", std::string(kQuietPile) + "\n  \n", {}},
      {"a row of piles battered 60 degrees from the vertical",
       planeRow("0.0 0.0 60.0 0.0"),
       {"pile row 1 (line 15): the axis lies 30.0 degrees from the horizontal (slope 60;"}},
      {"a row of piles below the layers",
       tavro::testing::replaced(planeRow("0.0 0.0 0.0 0.0"), "0.0 800.0\n", "0.0 599.0\n"),
       {"pile row 1 (line 15): the tip, X = 600, lies below the bottom of the deepest soil layer, "
        "X = 599; "
        "the analysis would stop with result code 13"}},
  };
  // warningsOf also fails the test when an input does not read.
  for (const Case& c : cases) {
    const std::vector<std::string> warnings = warningsOf(c.input);
    // The count is checked first, so an unexpected extra warning fails with every warning printed;
    // after that, each warning must contain the fragment at the same position.
    ASSERT_EQ(warnings.size(), c.expected.size()) << c.what << joined(warnings);
    for (std::size_t k = 0; k < warnings.size(); ++k) {
      EXPECT_NE(warnings[k].find(c.expected[k]), std::string::npos)
          << c.what << ": " << warnings[k];
    }
  }
}

// Checks analysisPieces alone. The base input gives "plain analysis", and the edited record A
// together with one load case gives the pieces in analysisPieces' fixed order.
TEST_F(CheckWarnings, PiecesOfTheAnalysisTheInputUses) {
  struct Case {
    const char* what;
    std::string input;
    const char* pieces;
  };
  // A single load case that the expected text reports as using stiffness estimation; it replaces
  // the empty LOAD CASES record.
  const std::string oneCase =
      "LOAD CASES\n1 1 0 0 0\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"
      "0 0 0 1 0 100 100\n0.001 0.00001 0.25 0.01\nSERVICE LOAD\n0 1 0 0 0 0 0\n"
      "2 5 1.0 0 0.0 0.0 0 0\n0\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"
      "1\n1000.0 500.0 0.0 0.0 0.0 0.0 -36.0 0.0 0.0\n0\n0\n";
  const Case cases[] = {
      {"nothing but the analysis", kQuietPile, "plain analysis"},
      {"estimated factors, an envelope and stiffness estimation",
       tavro::testing::replaced(tavro::testing::replaced(kQuietPile, "1 3 0 0 0 0 0 0 0", "1 3 0 0 0 0 0 1 0"),
                "LOAD CASES\n0 0 0 0 0\n", oneCase),
       "group reduction factors (estimated), load case envelopes, stiffness estimation (load case "
       "1)"},
  };
  for (const Case& c : cases) {
    FreeFormatInput in;
    in.assign(c.input, "case.inp");
    // Stops the test at once when an edited input does not read.
    ASSERT_EQ(readInputFile(in, *model, "/dev/null"), kOk) << c.what << ": " << errorDetail();
    closeAllChannels();
    EXPECT_EQ(analysisPieces(*model), c.pieces) << c.what;
  }
}

}  // namespace
}  // namespace tavro::cli
