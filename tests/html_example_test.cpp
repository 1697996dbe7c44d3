// The page for people end to end: `tavro run` on the examples writes STEM.html beside STEM.json,
// a page that parses as XML and draws one curve per pile that the JSON holds values for;
// `--no-html` leaves it out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "test_support.h"
#include "xml_check.h"

namespace tavro {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// The label the page gives an analysis of the JSON file.
std::string labelOf(const json& a) {
  const std::string kind = a["kind"];
  const int number = a["number"];
  const std::string extreme = number == 1 ? "minimum" : "maximum";
  if (kind == "loadCase") return "load case " + std::to_string(number);
  if (kind == "combination") return "combination " + std::to_string(number);
  if (kind == "loadCaseEnvelope") return "load case envelope (" + extreme + ")";
  return "combination envelope (" + extreme + ")";
}

// Every example: the page parses, and each analysis's plot of the moment along the piles holds
// one curve for every pile that the JSON gives values of the moment for.
TEST(HtmlExample, EveryExampleWritesAPageWithACurvePerPile) {
  for (const char* name : {"pile_group_3d", "pier_footing_3d", "embedded_cap_3d", "rock_socket_3d",
                           "abutment_2d", "flexible_cap_3d"}) {
    testing::TempDir dir;
    testing::writeFile(dir.file(std::string(name) + ".inp"), testing::exampleInput(name));
    testing::runTavroIn(dir.path(), std::string("run ") + name + ".inp --outdir . -q");
    const std::string page = dir.file(std::string(name) + ".html");
    ASSERT_TRUE(fs::exists(page)) << name;
    EXPECT_EQ(testing::xmlProblems(page), "") << name;
    const json doc = json::parse(testing::readFile(dir.file(std::string(name) + ".json")));
    int plotted = 0;
    for (const json& a : doc["analyses"]) {
      int piles = 0;
      for (const json& p : a.value("alongPile", json::array())) {
        for (const json& q : p["quantities"]) piles += q["quantity"] == "momentZ" ? 1 : 0;
      }
      const std::string plot =
          "//*[local-name()='div'][@data-quantity='momentZ'][@data-analysis='" + labelOf(a) + "']";
      EXPECT_EQ(testing::xpathNumber(page, "count(" + plot + "//*[@data-pile])"), piles)
          << name << " " << labelOf(a);
      plotted += piles;
    }
    EXPECT_GT(plotted, 0) << name;
  }
}

// A title that holds markup reaches the page as text, through the whole command.
TEST(HtmlExample, HostileTitleShowsAsText) {
  std::string input = testing::exampleInput("pile_group_3d");
  input.replace(0, input.find('\n'), "<script>alert('x')</script> & DOLPHIN");
  testing::TempDir dir;
  testing::writeFile(dir.file("pier.inp"), input);
  testing::runTavroIn(dir.path(), "run pier.inp --outdir . -q");
  const std::string page = dir.file("pier.html");
  EXPECT_EQ(testing::xmlProblems(page), "");
  const std::string text = testing::readFile(page);
  EXPECT_EQ(text.find("<script"), std::string::npos);
  EXPECT_EQ(testing::xpath(page, "string(//*[local-name()='h1'])"),
            "<script>alert('x')</script> & DOLPHIN");
}

// --no-html writes no page, and removes one of an earlier run, which would be taken for this
// run's.
TEST(HtmlExample, NoHtmlLeavesThePageOut) {
  testing::TempDir dir;
  testing::writeFile(dir.file("rock.inp"), testing::exampleInput("rock_socket_3d"));
  ASSERT_EQ(testing::runTavroIn(dir.path(), "run rock.inp --outdir . -q"), 0);
  ASSERT_TRUE(fs::exists(dir.file("rock.html")));
  ASSERT_EQ(testing::runTavroIn(dir.path(), "run rock.inp --outdir . -q --no-html"), 0);
  EXPECT_FALSE(fs::exists(dir.file("rock.html")));
  EXPECT_TRUE(fs::exists(dir.file("rock.json")));
}

// `tavro report` rebuilds, from the results file alone, the very page the run wrote: the
// drawings of the group included, which the file must carry for it.
TEST(HtmlExample, ReportRebuildsTheRunsPageFromItsResultsFile) {
  for (const char* name : {"pile_group_3d", "pier_footing_3d", "abutment_2d", "flexible_cap_3d"}) {
    testing::TempDir dir;
    testing::writeFile(dir.file(std::string(name) + ".inp"), testing::exampleInput(name));
    testing::runTavroIn(dir.path(), std::string("run ") + name + ".inp --outdir . -q");
    const std::string json = std::string(name) + ".json";
    ASSERT_EQ(testing::runTavroIn(dir.path(), "report " + json + " --output rebuilt.html"), 0) << name;
    EXPECT_EQ(testing::readFile(dir.file("rebuilt.html")),
              testing::readFile(dir.file(std::string(name) + ".html")))
        << name;
    fs::remove(dir.file(std::string(name) + ".html"));
    ASSERT_EQ(testing::runTavroIn(dir.path(), "report " + json), 0) << name;
    EXPECT_EQ(testing::readFile(dir.file(std::string(name) + ".html")),
              testing::readFile(dir.file("rebuilt.html")))
        << name;
  }
}

// What `tavro report` refuses, each with a file-problem status, a message naming the cause,
// and no page written.
TEST(HtmlExample, ReportRefusesWhatIsNoResultsFile) {
  struct Case {
    const char* what;
    const char* text;  // written to run.json, when not null
    const char* args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"a missing file", nullptr, "report gone.json", 9, "'gone.json' is not a file"},
      {"not JSON", "PAGE 1 OF THE REPORT\n", "report run.json", 9, "cannot read 'run.json'"},
      {"JSON of something else", "{\"title\": \"x\"}\n", "report run.json", 9,
       "lacks \"formatVersion\""},
      {"the page onto its own file", "{}\n", "report run.json --output ./run.json", 9,
       "would overwrite its results file"},
      {"no file named", nullptr, "report", 2, "no results file given"},
      {"two files", nullptr, "report a.json b.json", 2, "one results file at a time"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    if (c.text != nullptr) testing::writeFile(dir.file("run.json"), c.text);
    EXPECT_EQ(testing::runTavroIn(dir.path(), c.args), c.status) << c.what;
    EXPECT_NE(testing::readFile(dir.file("stderr.txt")).find(c.message), std::string::npos)
        << c.what << ": " << testing::readFile(dir.file("stderr.txt"));
    EXPECT_FALSE(fs::exists(dir.file("run.html"))) << c.what;
  }
}

}  // namespace
}  // namespace tavro
