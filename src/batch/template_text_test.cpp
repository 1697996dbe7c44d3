/*
 * Checks parseTemplate and fillTemplate together. The tests cover filled text and the order of
 * placeholder names, the line each placeholder reports, and the "line N: ..." problem of each
 * malformed template, which must leave the pieces vector empty.
 */
#include "batch/template_text.h"

#include <gtest/gtest.h>

namespace tavro::batch {
namespace {

TEST(TemplateText, FillsPlaceholdersAndKeepsEscapedBraces) {
  struct Case {
    const char* what;
    std::string templ;
    std::map<std::string, std::string> values;
    std::string filled;
    std::vector<std::string> names;  // the placeholders in order
  };
  const Case cases[] = {
      {"no placeholder", "1 2 3\n", {}, "1 2 3\n", {}},
      {"one", "DEPTH {d}\n", {{"d", "10.5"}}, "DEPTH 10.5\n", {"d"}},
      {"blanks around the name", "{ d }{\td\t}\n", {{"d", "x"}}, "xx\n", {"d", "d"}},
      {"name with blanks inside", "{soil name}\n", {{"soil name", "clay"}}, "clay\n", {"soil name"}},
      {"doubled braces", "{{d}} {{ {d} }}\n", {{"d", "1"}}, "{d} { 1 }\n", {"d"}},
      {"values are text, never read again", "{a}{b}\n", {{"a", "{b}"}, {"b", "$(x);`y`"}},
       "{b}$(x);`y`\n", {"a", "b"}},
      {"at the end without a line break", "x {d}", {{"d", "2"}}, "x 2", {"d"}},
  };
  for (const Case& c : cases) {
    std::vector<TemplatePiece> pieces;
    ASSERT_EQ(parseTemplate(c.templ, pieces), "") << c.what;
    EXPECT_EQ(fillTemplate(pieces, c.values), c.filled) << c.what;
    std::vector<std::string> names;
    for (const TemplatePiece& p : pieces) {
      if (p.placeholder) names.push_back(p.text);
    }
    EXPECT_EQ(names, c.names) << c.what;
  }
}

TEST(TemplateText, PlaceholdersKnowTheirLine) {
  std::vector<TemplatePiece> pieces;
  ASSERT_EQ(parseTemplate("TITLE {t}\n1 2\n{{x}}\n\n{a} {b}\n", pieces), "");
  std::vector<std::pair<std::string, int>> found;
  for (const TemplatePiece& p : pieces) {
    if (p.placeholder) found.emplace_back(p.text, p.line);
  }
  EXPECT_EQ(found, (std::vector<std::pair<std::string, int>>{{"t", 1}, {"a", 5}, {"b", 5}}));
}

TEST(TemplateText, ProblemsNameTheirLine) {
  struct Case {
    const char* what;
    std::string templ;
    std::string problem;
  };
  const Case cases[] = {
      {"brace left open at the end", "1\n2 {d", "line 2: a '{' without its '}'"},
      {"brace left open at the line break", "1 {d\n}\n", "line 1: a '{' without its '}'"},
      {"lone closing brace", "1\n\n3 }\n", "line 3: a '}' without its '{'"},
      {"empty name", "x\n{ }\n", "line 2: a placeholder without a name"},
      {"brace inside a placeholder", "{a{b}\n", "line 1: a '{' inside a placeholder"},
      {"closing brace after a placeholder", "{a}}\n", "line 1: a '}' without its '{'"},
  };
  for (const Case& c : cases) {
    std::vector<TemplatePiece> pieces;
    const std::string problem = parseTemplate(c.templ, pieces);
    // rfind at position 0 is a prefix test, so the end of a message may change without failing
    // these cases.
    EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.what << ": " << problem;
    EXPECT_TRUE(pieces.empty()) << c.what;
  }
}

}  // namespace
}  // namespace tavro::batch
