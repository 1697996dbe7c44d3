/*
 * Tests FreeFormatInput by giving it in-memory texts named "case.inp" and checking the values it
 * takes, the line the next read would start on, and the InputError it records. Most tests run a
 * table of cases in a loop under SCOPED_TRACE, so a failing expectation names its case. The tests
 * cover integers, reals (including exponents with no letter), non-finite words, words and quoted
 * texts, fixed-width text lines, error messages and their lines, loading a file, and random bytes.
 * One test writes records with formatRecords and reads them back value for value.
 */
#include "io/free_format_input.h"

#include "io/record_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace tavro {
namespace {

// Every test uses the name "case.inp", so the expected messages begin with that name.
FreeFormatInput inputOf(std::string text) {
  FreeFormatInput in;
  in.assign(std::move(text), "case.inp");
  return in;
}

// Reads integers in reads of the given sizes and returns them all, or stops at the first failure.
std::vector<int> readIntegers(FreeFormatInput& in, const std::vector<int>& readSizes) {
  std::vector<int> values;
  for (int size : readSizes) {
    in.beginRead();
    for (int i = 0; i < size; ++i) {
      int v = 0;
      // On a failure the values taken so far come back without an endRead, so the caller can
      // compare the partial list and still read error().
      if (!in.nextInteger(v, "value")) return values;
      values.push_back(v);
    }
    // endRead skips the rest of the read's last line. This is why extra values on that line never
    // reach the next read.
    in.endRead();
  }
  return values;
}

TEST(FreeFormatInput, IntegerReadsOverSeparatorsAndLines) {
  struct Case {
    const char* label;
    std::string text;
    std::vector<int> readSizes;
    std::vector<int> expected;
    int nextLine;  // line the next read would start on
  };
  const std::vector<Case> cases = {
      {"blanks", "1 2 3\n", {3}, {1, 2, 3}, 2},
      {"commas", "1,2,3\n", {3}, {1, 2, 3}, 2},
      {"commas between blanks", "1 , 2 ,3  ,\n", {3}, {1, 2, 3}, 2},
      {"tabs and CRLF", "\t1\t2 \t3\r\n4\r\n", {3, 1}, {1, 2, 3, 4}, 3},
      {"read continues on the next line", "1 2\n3\n9\n", {3, 1}, {1, 2, 3, 9}, 4},
      {"blank lines inside a read", "1\n\n   \n\t\n2\n", {2}, {1, 2}, 6},
      {"extra values skipped", "1 2 3 4 5\n6 7\n", {2, 1}, {1, 2, 6}, 3},
      {"extras on the continuation line skipped", "1\n2 3 4\n5\n", {2, 1}, {1, 2, 5}, 4},
      {"comma at a line end, value on the next", "1,\n2\n", {2}, {1, 2}, 3},
      {"comma at a line start after a value", "1\n,2\n", {2}, {1, 2}, 3},
      {"signs and leading zeros", "+7 -0 007 -2147483648 2147483647", {5},
       {7, 0, 7, -2147483648, 2147483647}, 2},
      {"missing final newline", "4\n5 6", {1, 2}, {4, 5, 6}, 3},
      {"indented values", "      12\n", {1}, {12}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FreeFormatInput in = inputOf(c.text);
    EXPECT_EQ(readIntegers(in, c.readSizes), c.expected) << in.error().message();
    // currentLine after the last endRead is the line after the line of the read's last value.
    EXPECT_EQ(in.currentLine(), c.nextLine);
  }
}

// Record A: sixteen named integers in one read.
struct ControlRecord {
  int v[16] = {};
};

// One read of sixteen name and value pairs. read stops at the first value that fails, skips
// endRead and returns false.
bool readControl(FreeFormatInput& in, ControlRecord& r) {
  return in.read("unitsCode", r.v[0], "analysisType", r.v[1], "capEmbedmentOption", r.v[2],
                 "flexibleCapOption", r.v[3], "userPyCurvesOn", r.v[4], "userAxialCurvesOn",
                 r.v[5], "userTorqueCurvesOn", r.v[6], "reductionFactorOption", r.v[7],
                 "nonlinearBendingOn", r.v[8], "axialLoadFactorOn", r.v[9], "printPyCurvesOn",
                 r.v[10], "unused", r.v[11], "depthFactorsOn", r.v[12], "soilMovementOn",
                 r.v[13], "curveDataFileOn", r.v[14], "curveDataBinary", r.v[15]);
}

TEST(FreeFormatInput, ControlRecordOverTwoLinesReadsAsOnOneLine) {
  // The same sixteen values three ways: on one line; split over two lines; and with commas, a
  // trailing comma before a blank line and "99 99" after the sixteenth value. The trailing comma
  // is allowed because a value comes before it. endRead drops the 99s.
  const std::vector<std::string> texts = {
      "1 1 0 0 0 0 0 3 0 0 1 0 0 0 1 1\n0.5 0.25\n",
      "1 1 0 0 0 0 0 3\n0 0 1 0 0 0 1 1\n0.5 0.25\n",
      "1,1,0,0,0,0,0,3,\n\n0,0,1,0,0,0,1,1, 99 99\n0.5,0.25\n",
  };
  const int expected[16] = {1, 1, 0, 0, 0, 0, 0, 3, 0, 0, 1, 0, 0, 0, 1, 1};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    FreeFormatInput in = inputOf(text);
    ControlRecord r;
    ASSERT_TRUE(readControl(in, r)) << in.error().message();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(r.v[i], expected[i]) << "field " << i + 1;
    // The next read starts on the line after the record, whatever was left over on it.
    double movementY = 0.0, movementZ = 0.0;
    ASSERT_TRUE(in.read("definedMovementY", movementY, "definedMovementZ", movementZ))
        << in.error().message();
    EXPECT_EQ(movementY, 0.5);
    EXPECT_EQ(movementZ, 0.25);
    // The second read's endRead moved past the final "\n", so nothing is left.
    EXPECT_TRUE(in.atEnd());
  }
}

TEST(FreeFormatInput, RealForms) {
  struct Case {
    const char* token;
    double expected;
  };
  const std::vector<Case> cases = {
      {"1", 1.0},          {"1.", 1.0},          {".5", 0.5},        {"-.5", -0.5},
      {"-2.5E-3", -0.0025}, {"1.0D3", 1000.0},   {"1.0d+3", 1000.0}, {"+3e2", 300.0},
      {"0.1", 0.1},         {"29000000.", 2.9e7}, {"1.5e-7", 1.5e-7}, {"7E0", 7.0},
      {"1e-400", 0.0},      {"-0.0", 0.0},        {"000.250", 0.25},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      // Fortran writes an exponent of three digits with its sign and no letter.
      {"1.00000-100", 1.0e-100}, {"-2.33867-110", -2.33867e-110}, {"1.0+3", 1000.0},
      {"4.94066-324", 4.94066e-324}, {"-1.79769+308", -1.79769e308}, {"5-1", 0.5},
      {".25+2", 25.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    // The token has blanks before it and " , 8.5" after it. This checks that the token ends at the
    // blank and that a comma after blanks still separates. The value starts at -99 so that a value
    // left unread would show.
    FreeFormatInput in = inputOf(std::string("  ") + c.token + " , 8.5\n");
    double value = -99.0, next = 0.0;
    ASSERT_TRUE(in.read("x", value, "y", next)) << in.error().message();
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the "-0.0" case does not check the sign of zero.
    // Worked letterless exponents: "1.00000-100" is 1.0 times 10^-100, "5-1" is 5 times 10^-1 =
    // 0.5, and ".25+2" is 0.25 times 10^2 = 25. "1e-400" is below the smallest double and reads as
    // zero.
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(next, 8.5);
  }
}

TEST(FreeFormatInput, RejectedNumbersNameTheFieldAndTheWord) {
  struct Case {
    const char* token;
    bool integer;  // read as an integer, else as a real
    const char* found;
  };
  // An unquoted word is shown in apostrophes, and an overflow adds " (out of range)". A quoted
  // token such as '3' or "1.5" is shown as written, with no extra apostrophes. Other rejections
  // include a point or exponent in an integer, a letterless exponent after a lettered one
  // ("1.0e3-2"), a sign with no digits after it ("1.0+"), and "2.0+400", whose letterless exponent
  // goes past the largest double.
  const std::vector<Case> cases = {
      {"2.0", true, "'2.0'"},
      {"2.5", true, "'2.5'"},
      {"1e3", true, "'1e3'"},
      {"2147483648", true, "'2147483648' (out of range)"},
      {"-2147483649", true, "'-2147483649' (out of range)"},
      {"99999999999999999999", true, "'99999999999999999999' (out of range)"},
      {"+-5", true, "'+-5'"},
      {"--1", true, "'--1'"},
      {"+", true, "'+'"},
      {"-", true, "'-'"},
      {"12abc", true, "'12abc'"},
      {"0x10", true, "'0x10'"},
      {"'3'", true, "'3'"},
      {"3*1", true, "'3*1'"},
      {"nan", false, "'nan'"},
      {"inf", false, "'inf'"},
      {"-infinity", false, "'-infinity'"},
      {"0x1p3", false, "'0x1p3'"},
      {"1e", false, "'1e'"},
      {"1e+", false, "'1e+'"},
      {"e5", false, "'e5'"},
      {".", false, "'.'"},
      {"-.", false, "'-.'"},
      {"--1", false, "'--1'"},
      {"12abc", false, "'12abc'"},
      {"1..2", false, "'1..2'"},
      {"1.2.3", false, "'1.2.3'"},
      {"1.0+", false, "'1.0+'"},
      {"1.0-", false, "'1.0-'"},
      {"1.0+-3", false, "'1.0+-3'"},
      {"1.0e3-2", false, "'1.0e3-2'"},
      {"-+3", false, "'-+3'"},
      {"1.0-3.0", false, "'1.0-3.0'"},
      {"2.0+400", false, "'2.0+400' (out of range)"},
      {"1e5.0", false, "'1e5.0'"},
      {"1.0q3", false, "'1.0q3'"},
      {"3*1.0", false, "'3*1.0'"},
      {"\"1.5\"", false, "\"1.5\""},
      {"1e400", false, "'1e400' (out of range)"},
      {"-1.8e308", false, "'-1.8e308' (out of range)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    FreeFormatInput in = inputOf(std::string("heading line\n7 ") + c.token + "\n8\n");
    std::string heading;
    ASSERT_TRUE(in.readTextLine(heading, 80, "heading"));
    in.beginRead();
    int i = 0;
    double r = 0.0;
    // The first value succeeds, so only the second value's name should appear in the message.
    ASSERT_TRUE(in.nextInteger(i, "count"));
    const bool ok = c.integer ? in.nextInteger(i, "nPiles") : in.nextReal(r, "capLength");
    ASSERT_FALSE(ok);
    EXPECT_EQ(in.error().file, "case.inp");
    EXPECT_EQ(in.error().line, 2);
    EXPECT_EQ(in.error().expected, c.integer ? "an integer for nPiles" : "a real for capLength");
    EXPECT_EQ(in.error().found, c.found);
    // A failed read does not derail the next one: it starts on the following line.
    ASSERT_TRUE(in.read("after", i)) << in.error().message();
    EXPECT_EQ(i, 8);
  }
}

TEST(FreeFormatInput, NonFiniteWordsOnlyWhenAccepted) {
  struct Case {
    const char* token;
    double expected;  // NaN stands for any NaN
  };
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Case> cases = {
      {"NaN", nan},         {"nan", nan},         {"Infinity", inf}, {"-Infinity", -inf},
      {"+Infinity", inf},   {"Inf", inf},         {"-Inf", -inf},    {"INFINITY", inf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    FreeFormatInput in = inputOf(std::string(c.token) + " 2.5\n");
    double value = 0.0, next = 0.0;
    // Non-finite words are refused by default, and found names the word as written.
    ASSERT_FALSE(in.read("x", value, "y", next));
    EXPECT_EQ(in.error().found, std::string("'") + c.token + "'");

    in = inputOf(std::string(c.token) + " 2.5\n");
    in.acceptNonFinite(true);
    ASSERT_TRUE(in.read("x", value, "y", next)) << in.error().message();
    // A NaN never compares equal, so NaN cases are checked with isnan.
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(value));
    } else {
      EXPECT_EQ(value, c.expected);
    }
    EXPECT_EQ(next, 2.5);
  }
  // Words that only look like them stay refused.
  for (const char* token : {"Infinit", "NaNs", "In", "+-Inf", "N", "infinityy"}) {
    FreeFormatInput in = inputOf(std::string(token) + "\n");
    in.acceptNonFinite(true);
    double value = 0.0;
    EXPECT_FALSE(in.read("x", value)) << token;
  }
}

// A real of millions of digits whose exponent is larger still: the digits and the exponent
// together decide between overflow (refused) and underflow (zero).
TEST(FreeFormatInput, HugeExponentsOfLongRealsKeepTheirDirection) {
  // Three million zeros make tokens whose decimal magnitude is far from the digit count or the
  // exponent alone. For example, "0." + zeros + "1" is 10^-(3e6+1), and with E+100000000 it
  // becomes 10^(1e8-3e6-1), an overflow.
  const std::string zeros(3000000, '0');
  struct Case {
    std::string token;
    bool overflow;  // refused as out of range, else read as zero
  };
  // Some exponents have more digits than any 64-bit integer can hold. The expected result still
  // follows the exponent's sign: positive means refused, negative means zero.
  const std::vector<Case> cases = {
      // 10^(1e8 - 3e6 - 1): far above the largest double.
      {"0." + zeros + "1E+100000000", true},
      {"0." + zeros + "1+100000000", true},
      {"-0." + zeros + "1E+99999999999999999999999999", true},
      // 10^(3e6 - 1e8): far below the smallest.
      {"1" + zeros + "E-100000000", false},
      {"1" + zeros + "-99999999999999999999999999", false},
      // 10^(3e6 - 1e6) and 10^(1e6 - 3e6 - 1): the digits win over the exponent.
      {"1" + zeros + "E-1000000", true},
      {"0." + zeros + "1E+1000000", false},
  };
  for (const Case& c : cases) {
    // Only the last 30 characters go in the trace, because each token is millions of characters
    // long.
    SCOPED_TRACE(c.token.substr(c.token.size() - 30));
    FreeFormatInput in = inputOf(c.token + "\n");
    double value = -1.0;
    const bool ok = in.read("x", value);
    if (c.overflow) {
      ASSERT_FALSE(ok);
      EXPECT_NE(in.error().found.find("(out of range)"), std::string::npos) << in.error().found;
    } else {
      ASSERT_TRUE(ok) << in.error().message();
      EXPECT_EQ(value, 0.0);
    }
  }
}

// The records of the result extremes work file read back value for value, whatever the value:
// three-digit exponents without their letter, the smallest subnormal, zeros, NaN and
// infinities. Expected: each value rounded by hand to the digits its field shows.
TEST(FreeFormatInput, ResultExtremesRecordsRoundTrip) {
  struct Case {
    double written;
    double scaled;  // read back from G12.5 under 1P: six significant digits (NaN for any NaN)
    double plain;   // from G12.5 without a scale factor: five
  };
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Case> cases = {
      {1.0e-104, 1.0e-104, 1.0e-104},
      {-2.338671e-110, -2.33867e-110, -2.3387e-110},
      {1.0e-99, 1.0e-99, 1.0e-99},
      {9.999996e-100, 1.0e-99, 1.0e-99},
      {1.0e100, 1.0e100, 1.0e100},
      {-9.876543e150, -9.87654e150, -9.8765e150},
      {4.9406564584124654e-324, 4.94066e-324, 4.9407e-324},
      // 0.17977+309 lies beyond the largest double: it reads as Infinity.
      {1.7976931348623157e308, 1.79769e308, inf},
      {0.0, 0.0, 0.0},
      {-0.0, 0.0, 0.0},
      {0.1234567, 0.12346, 0.12346},
      {99999.4, 99999.0, 99999.0},
      {0.0999999, 0.1, 0.1},
      {-1250.0, -1250.0, -1250.0},
      {1.0e-5, 1.0e-5, 1.0e-5},
      {nan, nan, nan},
      {inf, inf, inf},
      {-inf, -inf, -inf},
  };
  // Picks the expectation for the record kind: six significant digits under 1P, five without. For
  // example, -2.338671e-110 reads back as -2.33867e-110 or -2.3387e-110.
  auto expectRead = [](double value, const Case& c, bool scaled) {
    const double expected = scaled ? c.scaled : c.plain;
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(value)) << c.written;
    } else {
      EXPECT_EQ(value, expected) << c.written << (scaled ? " under 1P" : "");
    }
  };
  const std::size_t n = cases.size();
  // Indexing modulo the table size shifts the values by one position on each pass, so over n
  // passes each written value appears in every position of each record.
  auto at = [&](std::size_t k) { return cases[k % n].written; };
  // The four pile-top records and the two node records, as the reporting pass writes them,
  // each value of the table in every position of the records over the loop.
  std::string text;
  for (std::size_t k = 0; k < n; ++k) {
    // The leading 7 is the integer group number that each read takes before its reals.
    const LayoutValue top[] = {7, at(k), at(k + 1), at(k + 2), at(k + 3), at(k + 4), at(k + 5)};
    formatRecords(text, "(5X,I6,6X,1P,6(G12.5,2X))", top);
    const LayoutValue force[] = {7,         at(k),     at(k + 1), at(k + 2),
                                 at(k + 3), at(k + 4), at(k + 5), at(k + 6)};
    formatRecords(text, "(5X,I6,6X,1P,3(G12.5,2X),3(G12.5,2X),G12.5)", force);
    const LayoutValue distance[] = {"DIST.", 1234.56789};
    // Only the label and one distance are written; the reading side takes exactly those two
    // values.
    formatRecords(text, "(1X,4X,A5,1X,25(3X,F11.4))", distance);
    std::vector<LayoutValue> node = {LayoutValue(7)};
    for (std::size_t c = 0; c < 25; ++c) node.emplace_back(at(k + c));
    formatRecords(text, "(I9,2X,25(2X,G12.5))", node);
  }
  FreeFormatInput in = inputOf(text);
  in.acceptNonFinite(true);
  for (std::size_t k = 0; k < n; ++k) {
    // 6 and 7 follow the order in which the two records with group 7 were written for this k.
    for (std::size_t count : {6u, 7u}) {
      in.beginRead();
      int group = 0;
      ASSERT_TRUE(in.nextInteger(group, "group")) << in.error().message();
      EXPECT_EQ(group, 7);
      for (std::size_t c = 0; c < count; ++c) {
        double value = -1.0;
        ASSERT_TRUE(in.nextReal(value, "value")) << in.error().message();
        // (k + c) % n picks the same case that at(k + c) wrote into this position.
        expectRead(value, cases[(k + c) % n], true);
      }
      in.endRead();
    }
    std::string label;
    double distance = 0.0;
    ASSERT_TRUE(in.read("label", label, "distance", distance)) << in.error().message();
    EXPECT_EQ(label, "DIST.");
    // 1234.56789 is expected back as 1234.5679, rounded to the four decimals the distance field
    // shows.
    EXPECT_EQ(distance, 1234.5679);
    in.beginRead();
    int group = 0;
    ASSERT_TRUE(in.nextInteger(group, "group")) << in.error().message();
    for (std::size_t c = 0; c < 25; ++c) {
      double value = -1.0;
      ASSERT_TRUE(in.nextReal(value, "value")) << in.error().message();
      expectRead(value, cases[(k + c) % n], false);
    }
    in.endRead();
  }
  // Reaching the end shows that the reads used exactly the lines the formatted records took up.
  EXPECT_TRUE(in.atEnd());
}

TEST(FreeFormatInput, Words) {
  struct Case {
    const char* label;
    std::string text;
    std::vector<std::string> expected;  // words of one read
  };
  const std::vector<Case> cases = {
      {"plain words", "SAND  clay\n", {"SAND", "clay"}},
      {"comma ends a word", "abc,def , ghi\n", {"abc", "def", "ghi"}},
      {"apostrophes with blanks inside", "'two words' x\n", {"two words", "x"}},
      {"comma inside apostrophes", "'a, b',c\n", {"a, b", "c"}},
      {"doubled apostrophe", "'it''s' 'O''''K'\n", {"it's", "O''K"}},
      {"double quotes", "\"say \"\"hi\"\"\" 'don\"t'\n", {"say \"hi\"", "don\"t"}},
      {"empty quoted text", "'' x\n", {"", "x"}},
      {"apostrophe inside a word", "O'Neil\n", {"O'Neil"}},
      {"quoted text over a line end", "first\n'second line'\n", {"first", "second line"}},
      {"CRLF after a quoted text", "'abc'\r\n", {"abc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FreeFormatInput in = inputOf(c.text);
    in.beginRead();
    for (const std::string& expected : c.expected) {
      // Starting with "stale" shows that the empty quoted text really overwrites the word.
      std::string word = "stale";
      ASSERT_TRUE(in.nextWord(word, "name")) << in.error().message();
      EXPECT_EQ(word, expected);
    }
    in.endRead();
    EXPECT_TRUE(in.atEnd());
  }
}

TEST(FreeFormatInput, TextLines) {
  struct Case {
    const char* label;
    std::string text;
    std::size_t width;
    std::vector<std::string> expected;  // successive text lines
  };
  // Width both pads and cuts. "\nX" at width 3 gives three blanks, then "X" padded. A tab counts
  // as one character, so "  a\tb  " is seven characters padded to eight. Commas, quotes and NUL
  // stay plain characters.
  const std::vector<Case> cases = {
      {"padded", "TITLE\n", 8, {"TITLE   "}},
      {"cut", "0123456789ABC\n", 10, {"0123456789"}},
      {"exact width", "abcd\n", 4, {"abcd"}},
      {"CRLF stripped", "Pile group\r\nrun 2\r\n", 12, {"Pile group  ", "run 2       "}},
      {"empty line", "\nX", 3, {"   ", "X  "}},
      {"missing final newline", "last", 6, {"last  "}},
      {"blanks and tabs kept", "  a\tb  \n", 8, {"  a\tb   "}},
      {"commas and apostrophes are plain text", "'x', y\n", 7, {"'x', y "}},
      {"NUL kept as a character", std::string("a\0b\n", 4), 4, {std::string("a\0b ", 4)}},
      {"byte order mark ignored", "\xEF\xBB\xBFTitle\n", 5, {"Title"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FreeFormatInput in = inputOf(c.text);
    for (const std::string& expected : c.expected) {
      std::string line;
      ASSERT_TRUE(in.readTextLine(line, c.width, "title")) << in.error().message();
      EXPECT_EQ(line, expected);
    }
    EXPECT_TRUE(in.atEnd());
  }
}

TEST(FreeFormatInput, HeadingLinesBetweenReads) {
  FreeFormatInput in = inputOf(
      "Group analysis of a bridge bent\n"
      "second title\n"
      "RECORD A - CONTROL\n"
      "1 1 0 0\n"
      "0 0 0 0 0 0 0 0 0 0 0 0 extra words here\n"
      "RECORD B - PILE CAP\n"
      "120.0, 96.0,\n"
      "  36.\n"
      "LOAD CASES\n"
      "1\n"
      "'Dead load'   1.0d0\n");
  std::string title, second, heading;
  ASSERT_TRUE(in.readTextLine(title, 80, "title"));
  EXPECT_EQ(title.substr(0, 32), "Group analysis of a bridge bent ");
  EXPECT_EQ(title.size(), 80u);
  ASSERT_TRUE(in.readTextLine(second, 80, "second title"));
  ASSERT_TRUE(in.readTextLine(heading, 80, "heading"));
  EXPECT_EQ(heading.substr(0, 19), "RECORD A - CONTROL ");
  ControlRecord control;
  ASSERT_TRUE(readControl(in, control)) << in.error().message();
  EXPECT_EQ(control.v[0], 1);
  EXPECT_EQ(control.v[1], 1);
  EXPECT_EQ(in.currentLine(), 6);
  ASSERT_TRUE(in.readTextLine(heading, 80, "heading"));
  EXPECT_EQ(heading.substr(0, 20), "RECORD B - PILE CAP ");
  double length = 0, width = 0, thickness = 0;
  // The trailing comma after 96.0 lets the third value come from the next line.
  ASSERT_TRUE(in.read("capLength", length, "capWidth", width, "capThickness", thickness))
      << in.error().message();
  EXPECT_EQ(length, 120.0);
  EXPECT_EQ(width, 96.0);
  EXPECT_EQ(thickness, 36.0);
  ASSERT_TRUE(in.readTextLine(heading, 80, "heading"));
  EXPECT_EQ(heading.substr(0, 11), "LOAD CASES ");
  int nCases = 0;
  ASSERT_TRUE(in.read("nLoadCases", nCases));
  EXPECT_EQ(nCases, 1);
  std::string name;
  double factor = 0;
  // A quoted name with a blank inside, then a real with a D exponent.
  ASSERT_TRUE(in.read("caseName", name, "factor", factor)) << in.error().message();
  EXPECT_EQ(name, "Dead load");
  EXPECT_EQ(factor, 1.0);
  EXPECT_TRUE(in.atEnd());
}

TEST(FreeFormatInput, ErrorMessagesAndLines) {
  struct Case {
    const char* label;
    std::string text;
    std::function<bool(FreeFormatInput&)> reads;
    std::string message;
  };
  const auto threeIntegers = [](FreeFormatInput& in) {
    int a = 0, b = 0, c = 0;
    return in.read("a", a, "b", b, "c", c);
  };
  const auto twoTitles = [](FreeFormatInput& in) {
    std::string s;
    return in.readTextLine(s, 80, "title") && in.readTextLine(s, 80, "second title");
  };
  const auto unitsAfterHeadings = [](FreeFormatInput& in) {
    std::string s;
    for (int i = 0; i < 11; ++i) {
      if (!in.readTextLine(s, 80, "heading")) return false;
    }
    int units = 0;
    return in.read("unitsCode", units);
  };
  std::string elevenLines;
  for (int i = 1; i <= 11; ++i) elevenLines += "line " + std::to_string(i) + "\n";
  const std::vector<Case> cases = {
      {"early end of file", "1 2\n", threeIntegers,
       "case.inp, line 2: expected an integer for c, found end of file"},
      {"early end, no final newline", "1 2", threeIntegers,
       "case.inp, line 2: expected an integer for c, found end of file"},
      {"early end after blank lines", "1\n\n\n", threeIntegers,
       "case.inp, line 4: expected an integer for b, found end of file"},
      {"empty file", "", threeIntegers,
       "case.inp, line 1: expected an integer for a, found end of file"},
      {"text line at end of file", "only title\n", twoTitles,
       "case.inp, line 2: expected a line for second title, found end of file"},
      {"integer written as a real on line 12", elevenLines + "2.5\n", unitsAfterHeadings,
       "case.inp, line 12: expected an integer for unitsCode, found '2.5'"},
      {"lines counted through CRLF", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj\r\nk\r\n2.5\r\n",
       unitsAfterHeadings, "case.inp, line 12: expected an integer for unitsCode, found '2.5'"},
      {"overflow", "1 99999999999 3\n", threeIntegers,
       "case.inp, line 1: expected an integer for b, found '99999999999' (out of range)"},
      {"bad value on a continuation line", "1\n\n2 x\n", threeIntegers,
       "case.inp, line 3: expected an integer for c, found 'x'"},
      {"two commas in a row", "1,,2\n", threeIntegers,
       "case.inp, line 1: expected an integer for b, found empty field"},
      {"two commas with blanks between", "1 , , 2\n", threeIntegers,
       "case.inp, line 1: expected an integer for b, found empty field"},
      {"comma first in the read", " ,1 2 3\n", threeIntegers,
       "case.inp, line 1: expected an integer for a, found empty field"},
      {"comma ending one line and starting the next", "1 2,\n,3\n", threeIntegers,
       "case.inp, line 2: expected an integer for c, found empty field"},
      {"NUL byte in a number", std::string("1 2\0 3\n", 7), threeIntegers,
       "case.inp, line 1: expected an integer for b, found '2\\x00'"},
      {"long garbage is cut", "1 2 " + std::string(60, 'z') + "\n", threeIntegers,
       "case.inp, line 1: expected an integer for c, found '" + std::string(40, 'z') + "...'"},
      {"unterminated quote",
       "\n'Dead load\n",
       [](FreeFormatInput& in) {
         std::string s;
         return in.read("caseName", s);
       },
       "case.inp, line 2: expected a text for caseName, found unterminated text 'Dead load"},
      {"text glued to a closing quote",
       "'Dead'load\n",
       [](FreeFormatInput& in) {
         std::string s;
         return in.read("caseName", s);
       },
       "case.inp, line 1: expected a text for caseName, found 'Dead'load"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FreeFormatInput in = inputOf(c.text);
    EXPECT_FALSE(c.reads(in));
    EXPECT_EQ(in.error().message(), c.message);
  }
}

TEST(FreeFormatInput, MessageWithoutFileOrLine) {
  EXPECT_EQ((InputError{"", 3, "a real for x", "'q'"}.message()),
            "input, line 3: expected a real for x, found 'q'");
  EXPECT_EQ((InputError{"run.inp", 0, "a readable file", "no such file"}.message()),
            "run.inp: expected a readable file, found no such file");
}

TEST(FreeFormatInput, EmptyReadUsesUpOneLine) {
  FreeFormatInput in = inputOf("skipped 1 2\n\n5\n");
  ASSERT_TRUE(in.read());
  EXPECT_EQ(in.currentLine(), 2);
  int v = 0;
  ASSERT_TRUE(in.read("v", v));
  EXPECT_EQ(v, 5);
}

TEST(FreeFormatInput, ValueOutsideAReadStartsOne) {
  FreeFormatInput in = inputOf("1 2\n3 4\n");
  int v = 0;
  ASSERT_TRUE(in.read("first", v));
  ASSERT_TRUE(in.nextInteger(v, "implicit"));
  EXPECT_EQ(v, 3);
  ASSERT_TRUE(in.nextInteger(v, "same read"));
  EXPECT_EQ(v, 4);
}

TEST(FreeFormatInput, CurrentLineAndEnd) {
  FreeFormatInput in = inputOf("1 2\n3");
  EXPECT_EQ(in.currentLine(), 1);
  EXPECT_FALSE(in.atEnd());
  int v = 0;
  in.beginRead();
  ASSERT_TRUE(in.nextInteger(v, "a"));
  // While a read is open, currentLine stays on the line of its last value.
  EXPECT_EQ(in.currentLine(), 1);  // more values may follow on this line
  in.endRead();
  EXPECT_EQ(in.currentLine(), 2);
  EXPECT_FALSE(in.atEnd());
  ASSERT_TRUE(in.read("b", v));
  EXPECT_EQ(v, 3);
  // The last line "3" has no newline, yet after reading it the next line is 3 and the text is at
  // its end.
  EXPECT_EQ(in.currentLine(), 3);
  EXPECT_TRUE(in.atEnd());
}

TEST(FreeFormatInput, LoadsAFileAndReportsAMissingOne) {
  const std::string path = ::testing::TempDir() + "free_format_input_test.inp";
  {
    // The file is written in binary with CRLF endings, so the reader has to drop the "\r" itself.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("Title\r\n3, 4.5 'x y'\r\n", f);
    std::fclose(f);
  }
  FreeFormatInput in;
  ASSERT_TRUE(in.load(path));
  EXPECT_EQ(in.name(), path);
  std::string title, word;
  int n = 0;
  double r = 0.0;
  ASSERT_TRUE(in.readTextLine(title, 6, "title"));
  EXPECT_EQ(title, "Title ");
  ASSERT_TRUE(in.read("n", n, "r", r, "w", word)) << in.error().message();
  EXPECT_EQ(n, 3);
  EXPECT_EQ(r, 4.5);
  EXPECT_EQ(word, "x y");
  std::remove(path.c_str());

  FreeFormatInput missing;
  EXPECT_FALSE(missing.load(path));
  EXPECT_EQ(missing.error().message(), path + ": expected a readable file, found no such file");
}

// Arbitrary bytes must never crash the reader, and every failure must name a line of the text.
TEST(FreeFormatInput, GarbageNeverCrashes) {
  // A fixed seed with a linear congruential step gives the same texts on every run. The shift
  // drops the weakest low bits.
  std::uint32_t seed = 12345;
  const auto nextRandom = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  // Digits, signs, exponent letters, separators, quotes and three extra newlines, plus NUL and one
  // high byte. Even rounds draw from this set; odd rounds use any byte.
  const std::string alphabet = std::string("0123456789+-.eEdD,'\" \t\r\n\n\nxz") + '\0' + "\xff";
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const std::size_t size = nextRandom() % 200;
    for (std::size_t i = 0; i < size; ++i) {
      text += round % 2 == 0 ? alphabet[nextRandom() % alphabet.size()]
                             : static_cast<char>(nextRandom() & 0xFF);
    }
    // Counts the lines that end in "\n", plus an unfinished last line. An end-of-file error may
    // name the line after these, hence lines + 1 below.
    int lines = 0;
    for (char ch : text) lines += ch == '\n';
    if (!text.empty() && text.back() != '\n') ++lines;
    FreeFormatInput in = inputOf(text);
    int lastLine = 1;
    // Stops at the end of the text, or after 100 steps.
    for (int step = 0; step < 100 && !in.atEnd(); ++step) {
      int i = 0;
      double r = 0.0;
      std::string w;
      bool ok = false;
      switch (nextRandom() % 4) {
        case 0: ok = in.read("i", i, "r", r); break;
        case 1: ok = in.read("w", w, "i", i); break;
        case 2: ok = in.readTextLine(w, 10, "line"); break;
        default: ok = in.read("r", r); break;
      }
      if (!ok) {
        EXPECT_GE(in.error().line, 1);
        EXPECT_LE(in.error().line, lines + 1);
        EXPECT_FALSE(in.error().found.empty());
      }
      // The next line never goes back, even after a failed read.
      EXPECT_GE(in.currentLine(), lastLine);
      lastLine = in.currentLine();
    }
  }
}

}  // namespace
}  // namespace tavro
