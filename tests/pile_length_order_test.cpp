// A pile whose tip lies below the deepest soil layer stops the run with the fatal error of the
// pile-length check and result code 3, before the load-settlement curves generated from the
// soil look for values below the layers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace tavro {
namespace {

std::string withLine(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

bool holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(PileLengthOrder, TipBelowTheDeepestLayerEndsWithTheLengthCheck) {
  // The piles of the group example have their heads at X = 0 and are 840 in long in 70
  // elements, the rows of the abutment 600 in long in 60: the tip nodes lie at X = 840 and 600
  // in (the nodes step down by the element length, whatever the batter). The deepest layer's
  // bottom is moved; the rest of the input stays.
  struct Case {
    const char* example;
    const char* layer;  // top and bottom of the deepest layer as the example has them
    const char* moved;  // the same with the bottom moved
    const char* what;
    int code;  // 0: the run goes past the check
  };
  const Case cases[] = {
      {"pile_group_3d", "180.0 1200.0\n", "180.0 600.0\n", "the tip 240 in below the layers", 3},
      {"pile_group_3d", "180.0 1200.0\n", "180.0 839.0\n", "only the tip node below the layers", 3},
      {"pile_group_3d", "180.0 1200.0\n", "180.0 840.0\n", "tip on the bottom of the layers", 0},
      {"abutment_2d", "120.0 720.0\n", "120.0 500.0\n", "rows 100 in below the layers", 13},
  };
  for (const Case& c : cases) {
    const testing::ExampleRun r =
        testing::runAsPileGroupExample(withLine(testing::exampleInput(c.example), c.layer, c.moved));
    if (c.code == 0) {
      EXPECT_EQ(r.code, 0) << c.what;
      EXPECT_FALSE(holds(r.report, "DEEPEST LAYER")) << c.what;
      continue;
    }
    EXPECT_EQ(r.code, c.code) << c.what;
    // (/,/,/,5X,'**** FATAL ERROR ****',/,5X,'THE PILE LENGTH, ',E10.2,'(',A3,')', ...)
    // with the property length, laid out by hand.
    const std::string length = c.code == 3 ? "  0.84E+03" : "  0.60E+03";
    EXPECT_TRUE(holds(r.report, "     **** FATAL ERROR ****\n"
                                "     THE PILE LENGTH, " + length + "( IN), EXTENDS BELOW THE\n"
                                "     BOTTOM OF THE DEEPEST LAYER.\n"))
        << c.what;
    // No lookup below the layers ran before the check: neither its warning nor its error.
    EXPECT_FALSE(holds(r.report, "FOR COHESION")) << c.what;
    EXPECT_FALSE(holds(r.report, "BEYOND THE EXTENT")) << c.what;
    // The analysis never started.
    EXPECT_FALSE(holds(r.report, "COMPUTATION RESULTS")) << c.what;
  }
}

}  // namespace
}  // namespace tavro
