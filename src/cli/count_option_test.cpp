/*
 * Checks parseCount over the range 1 to 1024 on texts in and out of range, with leading zeros,
 * signs, blanks, a point, letters and a twenty-digit run.
 */
#include "cli/count_option.h"

#include <gtest/gtest.h>

namespace tavro::cli {
namespace {

TEST(CountOption, DigitsWithinTheRangeOnly) {
  struct Case {
    const char* text;
    bool read;
    int value;
  };
  const Case cases[] = {
      {"1", true, 1},          {"1024", true, 1024},  {"007", true, 7},   {"0", false, 0},
      {"1025", false, 0},      {"", false, 0},        {"-2", false, 0},   {"+2", false, 0},
      {" 2", false, 0},        {"2.0", false, 0},     {"2x", false, 0},   {"two", false, 0},
      {"99999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    // -1 lies outside the range, so it shows that a refused text left the value untouched.
    int value = -1;
    EXPECT_EQ(parseCount(c.text, 1, 1024, value), c.read) << c.text;
    EXPECT_EQ(value, c.read ? c.value : -1) << c.text;
  }
}

}  // namespace
}  // namespace tavro::cli
