/*
 * Table-driven checks of readCsvTable. One list of texts must read; each entry gives the header,
 * the rows, and the line where each row starts. The other list must fail; each entry gives the
 * start of the expected problem. Together the lists cover line ends, blanks, quoting, empty lines
 * and fields, the byte order mark, and each kind of problem.
 */
#include "batch/csv_table.h"

#include <gtest/gtest.h>

namespace tavro::batch {
namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(CsvTable, ReadsFieldsAsTheyStand) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> header;
    Rows rows;
    std::vector<int> lines;  // where each row starts
  };
  const Case cases[] = {
      {"plain", "a,b\n1,2\n3,4\n", {"a", "b"}, {{"1", "2"}, {"3", "4"}}, {2, 3}},
      {"CRLF and no last line break", "a,b\r\n1,2\r\n3,4", {"a", "b"}, {{"1", "2"}, {"3", "4"}},
       {2, 3}},
      {"blanks around names go, in values stay", " a , b\t\n 1 , 2 \n", {"a", "b"},
       {{" 1 ", " 2 "}}, {2}},
      {"names with blanks inside", "soil name,depth\nclay,3\n", {"soil name", "depth"},
       {{"clay", "3"}}, {2}},
      {"quoted commas, quotes and line breaks", "a,b\n\"x, y\",\"say \"\"hi\"\"\"\n\"1\n2\",z\n",
       {"a", "b"}, {{"x, y", "say \"hi\""}, {"1\n2", "z"}}, {2, 3}},
      {"CRLF inside quotes kept", "a\n\"1\r\n2\"\n", {"a"}, {{"1\r\n2"}}, {2}},
      {"empty fields", "a,b,c\n,,\n\"\",x,\n", {"a", "b", "c"}, {{"", "", ""}, {"", "x", ""}},
       {2, 3}},
      {"empty lines skipped, lines still counted", "\na,b\n\n1,2\n\n", {"a", "b"}, {{"1", "2"}},
       {4}},
      {"a quoted empty field is a row", "a\n\"\"\n", {"a"}, {{""}}, {2}},
      {"byte order mark", "\xEF\xBB\xBF" "a\n1\n", {"a"}, {{"1"}}, {2}},
      {"shell characters are text", "v\n$(rm -rf x);`y` 'z'\n", {"v"}, {{"$(rm -rf x);`y` 'z'"}},
       {2}},
  };
  for (const Case& c : cases) {
    CsvTable t;
    // Each case adds its name to a failure message, so a failing entry can be found among the
    // others.
    ASSERT_EQ(readCsvTable(c.text, t), "") << c.what;
    EXPECT_EQ(t.header, c.header) << c.what;
    ASSERT_EQ(t.rows.size(), c.rows.size()) << c.what;
    for (std::size_t k = 0; k < c.rows.size(); ++k) {
      EXPECT_EQ(t.rows[k].fields, c.rows[k]) << c.what << ", row " << k + 1;
      EXPECT_EQ(t.rows[k].line, c.lines[k]) << c.what << ", row " << k + 1;
    }
  }
}

TEST(CsvTable, ProblemsNameTheirLine) {
  struct Case {
    const char* what;
    std::string text;
    std::string problem;
  };
  const Case cases[] = {
      {"nothing", "", "line 1: the table is empty"},
      {"only empty lines", "\n\r\n\n", "line 1: the table is empty"},
      {"header only", "\na,b\n", "line 2: the table has a header but no rows"},
      {"too few fields", "a,b\n1,2\n3\n", "line 3: 1 field where the header has 2"},
      {"too many fields after a quoted line break", "a,b\n\"1\n1\",2\n3,4,5\n",
       "line 4: 3 fields where the header has 2"},
      {"quote left open", "a\n1\n\"2\n3\n", "line 3: a quoted field is not closed"},
      {"quote inside a field", "a\nsay \"hi\"\n", "line 2: a quote inside a field"},
      {"text after the closing quote", "a,b\n\"1\"x,2\n", "line 2: text after the closing quote"},
      {"empty name", "a,,c\n1,2,3\n", "line 1: an empty name in the header"},
      {"repeated name", "a, a\n1,2\n", "line 1: the name 'a' is repeated"},
      {"brace in a name", "{a}\n1\n", "line 1: the name '{a}' holds a brace"},
      {"name not UTF-8", "caf\xe9\n1\n", "line 1: a name of the header is not UTF-8"},
  };
  for (const Case& c : cases) {
    CsvTable t;
    // A header set before the call must survive every failure, because readCsvTable assigns the
    // table only on success.
    t.header = {"kept"};
    const std::string problem = readCsvTable(c.text, t);
    // rfind at position 0 checks that the problem starts with the expected text, so only its
    // opening must match.
    EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.what << ": " << problem;
    EXPECT_EQ(t.header, std::vector<std::string>{"kept"}) << c.what;
  }
}

}  // namespace
}  // namespace tavro::batch
