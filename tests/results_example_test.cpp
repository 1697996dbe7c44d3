// The outputs for people end to end: `tavro run` on the examples and on variants that do not
// complete, checked against the JSON Schema in docs/ and against the report and summary file
// that the same run wrote.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/exit_status.h"
#include "test_support.h"

namespace tavro {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// ---------------------------------------------------------------------------------------------
// A validator for the part of JSON Schema that docs/results.schema.json uses: type, enum,
// required, properties, additionalProperties, items, minItems, maxItems and references into
// $defs. A keyword it
// does not know is itself an error, so that the schema cannot lean on one unchecked.

bool hasType(const json& doc, const std::string& type) {
  if (type == "object") return doc.is_object();
  if (type == "array") return doc.is_array();
  if (type == "string") return doc.is_string();
  if (type == "number") return doc.is_number();
  if (type == "integer") return doc.is_number_integer();
  if (type == "boolean") return doc.is_boolean();
  if (type == "null") return doc.is_null();
  return false;
}

void validate(const json& root, const json& schema, const json& doc, const std::string& path,
              std::vector<std::string>& errors) {
  for (const auto& [keyword, value] : schema.items()) {
    if (keyword == "description" || keyword == "title" || keyword == "$schema" ||
        keyword == "$id" || keyword == "$defs") {
      continue;
    }
    if (keyword == "$ref") {
      const std::string ref = value.get<std::string>();
      const std::string prefix = "#/$defs/";
      if (ref.rfind(prefix, 0) != 0 || !root["$defs"].contains(ref.substr(prefix.size()))) {
        errors.push_back(path + ": unresolved reference " + ref);
        continue;
      }
      validate(root, root["$defs"][ref.substr(prefix.size())], doc, path, errors);
    } else if (keyword == "type") {
      bool any = false;
      if (value.is_string()) any = hasType(doc, value.get<std::string>());
      for (const json& t : value.is_array() ? value : json::array()) any = any || hasType(doc, t.get<std::string>());
      if (!any) errors.push_back(path + ": not of type " + value.dump());
    } else if (keyword == "enum") {
      bool found = false;
      for (const json& allowed : value) found = found || allowed == doc;
      if (!found) errors.push_back(path + ": " + doc.dump() + " not in " + value.dump());
    } else if (keyword == "required") {
      if (!doc.is_object()) continue;
      for (const json& name : value) {
        if (!doc.contains(name.get<std::string>())) {
          errors.push_back(path + ": lacks " + name.get<std::string>());
        }
      }
    } else if (keyword == "properties") {
      if (!doc.is_object()) continue;
      for (const auto& [name, sub] : value.items()) {
        if (doc.contains(name)) validate(root, sub, doc[name], path + "/" + name, errors);
      }
    } else if (keyword == "additionalProperties") {
      if (!doc.is_object()) continue;
      for (const auto& [name, item] : doc.items()) {
        if (schema.contains("properties") && schema["properties"].contains(name)) continue;
        if (value.is_boolean()) {
          if (!value.get<bool>()) errors.push_back(path + ": unexpected " + name);
        } else {
          validate(root, value, item, path + "/" + name, errors);
        }
      }
    } else if (keyword == "minItems" || keyword == "maxItems") {
      if (!doc.is_array()) continue;
      const bool minimum = keyword == "minItems";
      if (minimum ? doc.size() < value.get<std::size_t>() : doc.size() > value.get<std::size_t>()) {
        errors.push_back(path + ": " + std::to_string(doc.size()) + " items, " + keyword + " " +
                         value.dump());
      }
    } else if (keyword == "items") {
      if (!doc.is_array()) continue;
      for (std::size_t i = 0; i < doc.size(); ++i) {
        validate(root, value, doc[i], path + "/" + std::to_string(i), errors);
      }
    } else {
      errors.push_back(path + ": schema keyword " + keyword + " is not supported");
    }
  }
}

std::vector<std::string> validationErrors(const json& schema, const json& doc) {
  std::vector<std::string> errors;
  validate(schema, schema, doc, "", errors);
  return errors;
}

// The validator finds each kind of fault it is meant to find, and accepts what is valid.
TEST(JsonSchemaSubset, FindsEachKindOfFault) {
  const json schema = json::parse(R"({
    "type": "object", "required": ["a", "b"], "additionalProperties": false,
    "properties": {
      "a": {"type": "integer"},
      "b": {"type": "array", "items": {"$ref": "#/$defs/point"}},
      "c": {"enum": ["x", "y"]},
      "d": {"type": "object", "additionalProperties": {"type": ["number", "null"]}},
      "e": {"type": "array", "minItems": 2, "maxItems": 2}
    },
    "$defs": {"point": {"type": "object", "required": ["v"],
                        "properties": {"v": {"type": ["number", "null"]}}}}})");
  struct Case {
    const char* what;
    const char* doc;
    bool valid;
  };
  const Case cases[] = {
      {"valid", R"({"a": 1, "b": [{"v": 2.5}, {"v": null}], "c": "x", "d": {"k": 1}})", true},
      {"a required key missing", R"({"b": []})", false},
      {"an unexpected key", R"({"a": 1, "b": [], "f": 0})", false},
      {"a real where an integer belongs", R"({"a": 1.5, "b": []})", false},
      {"a fault inside a referenced item", R"({"a": 1, "b": [{"v": "2"}]})", false},
      {"a key missing in a referenced item", R"({"a": 1, "b": [{}]})", false},
      {"a value outside the enum", R"({"a": 1, "b": [], "c": "z"})", false},
      {"an additional property of the wrong type", R"({"a": 1, "b": [], "d": {"k": "1"}})", false},
      {"a pair", R"({"a": 1, "b": [], "e": [1, 2]})", true},
      {"too few items", R"({"a": 1, "b": [], "e": [1]})", false},
      {"too many items", R"({"a": 1, "b": [], "e": [1, 2, 3]})", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(validationErrors(schema, json::parse(c.doc)).empty(), c.valid) << c.what;
  }
  EXPECT_FALSE(validationErrors(json::parse(R"({"minimum": 0})"), json(1)).empty())
      << "an unsupported keyword";
}

// ---------------------------------------------------------------------------------------------

struct CommandRun {
  int status = -1;
  std::string out, err;
};

// `tavro ARGS` in `dir`, its output kept in files of the directory.
CommandRun runTavro(const fs::path& dir, const std::string& args) {
  const std::string command = "cd '" + dir.string() + "' && '" + TAVRO_BINARY_DIR + "/tavro' " +
                              args + " >stdout.txt 2>stderr.txt";
  const int raw = std::system(command.c_str());
  CommandRun r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = testing::readFile((dir / "stdout.txt").string());
  r.err = testing::readFile((dir / "stderr.txt").string());
  return r;
}

bool near(double expected, double actual, double relative) {
  return std::fabs(expected - actual) <= relative * std::fabs(expected) + 1e-12;
}

json schema() {
  return json::parse(testing::readFile(std::string(TAVRO_SOURCE_DIR) + "/docs/results.schema.json"));
}

TEST(ResultsExample, EveryExampleWritesJsonThatFollowsTheSchema) {
  const json rules = schema();
  for (const char* name : {"pile_group_3d", "pier_footing_3d", "embedded_cap_3d",
                           "rock_socket_3d", "abutment_2d"}) {
    testing::TempDir dir;
    testing::writeFile(dir.file(std::string(name) + ".inp"), testing::exampleInput(name));
    const CommandRun r = runTavro(dir.path(), std::string("run ") + name + ".inp --outdir . -q");
    const json doc = json::parse(testing::readFile(dir.file(std::string(name) + ".json")));
    const std::vector<std::string> errors = validationErrors(rules, doc);
    EXPECT_TRUE(errors.empty()) << name << ": " << errors.size() << " faults, first "
                                << (errors.empty() ? "" : errors[0]);
    // The file tells what the exit status tells.
    EXPECT_EQ(doc["everyAnalysisCompleted"].get<bool>(), r.status == cli::kExitCompleted) << name;
    EXPECT_EQ(doc["input"], std::string(name) + ".inp");
  }
}

// A title and names from the input reach the JSON as text: quotes, backslashes and markup are
// escaped, and a byte that is not UTF-8 is replaced, so the file parses and gives them back.
TEST(ResultsExample, TextsOfTheInputAreEscapedInTheJson) {
  std::string input = testing::exampleInput("pile_group_3d");
  input.replace(0, input.find('\n'), "PIER \"A\" <script>alert(1)</script> & C:\\PILES \xC9TAGE");
  input = testing::replaced(input, "DEAD PLUS LIVE, SERVICE", "DEAD & \"LIVE\" </td>");
  testing::TempDir dir;
  testing::writeFile(dir.file("pier.inp"), input);
  ASSERT_EQ(runTavro(dir.path(), "run pier.inp --outdir . -q").status, cli::kExitCompleted);
  const json doc = json::parse(testing::readFile(dir.file("pier.json")));
  EXPECT_EQ(doc["title"], "PIER \"A\" <script>alert(1)</script> & C:\\PILES \xEF\xBF\xBDTAGE");
  EXPECT_EQ(doc["analyses"][0]["name"], "DEAD & \"LIVE\" </td>");
  EXPECT_TRUE(validationErrors(schema(), doc).empty());
}

// Half a unit of the last digit of a printed number ("5.50E+05": 500, "-78.2": 0.05): how far
// the printed value may lie from the value it rounds.
double halfUnitOf(std::string field) {
  const std::size_t point = field.find('.');
  const std::size_t e = field.find_first_of("EeDd");
  const std::size_t end = e == std::string::npos ? field.find_last_not_of(' ') + 1 : e;
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(end - point - 1);
  const int exponent = e == std::string::npos ? 0 : std::atoi(field.c_str() + e + 1);
  return 0.5 * std::pow(10.0, exponent - decimals);
}

// The values of Table L and of the pile-top blocks of Table M as the report prints them, read
// here from the report itself, keyed by analysis ("loadCase 1") and pile.
struct ReportValues {
  std::map<std::string, std::vector<std::string>> load, displacement;  // six each
  // analysis|pile -> global displacement, global force, local displacement, local force
  std::map<std::string, std::array<std::vector<std::string>, 4>> piles;
};

// The words of a line.
std::vector<std::string> wordsOf(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Whether `value` rounds to the number printed as `printed`.
bool printedAs(const std::string& printed, double value) {
  return std::fabs(std::stod(printed) - value) <= 1.001 * halfUnitOf(printed);
}

// The integer after the last `mark` of a line.
int integerAfterLast(const std::string& line, char mark) {
  return std::atoi(line.c_str() + line.rfind(mark) + 1);
}

ReportValues reportValues(const std::vector<std::string>& lines) {
  ReportValues v;
  std::string analysis;
  std::string pile;
  bool results = false;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    std::istringstream in(lines[i]);
    std::string first, second, third;
    in >> first >> second >> third;
    const std::vector<std::string> next = wordsOf(lines[i + 1]);
    if (lines[i].find("COMPUTATION RESULTS     *") != std::string::npos) results = true;
    if (!results) continue;
    if (first == "LOAD" && (second == "CASE" || second == "COMB.") && third == ":") {
      analysis = std::string(second == "CASE" ? "loadCase " : "combination ") +
                 std::to_string(integerAfterLast(lines[i], ':'));
    } else if (first == "*" && second == "PILE" && third == "GROUP") {
      pile = analysis + "|" + std::to_string(integerAfterLast(lines[i], '*'));
    } else if (first == "VERT." || first == "MOMENT") {
      auto& six = v.load[analysis];
      six.insert(six.end(), next.begin(), next.end());
    } else if (first == "VERTICAL" || first == "ANGLE") {
      auto& six = v.displacement[analysis];
      six.insert(six.end(), next.begin(), next.end());
    } else if (first == "DISP." && second.rfind("X,", 0) == 0) {
      v.piles[pile][0] = next;
    } else if (first == "FOR." && second.rfind("X,", 0) == 0) {
      v.piles[pile][1] = next;
    } else if (first == "DISP." && second.rfind("x,", 0) == 0) {
      v.piles[pile][2] = next;
    } else if (first.rfind("AXIAL,", 0) == 0) {
      v.piles[pile][3] = next;
    }
  }
  return v;
}

std::vector<double> valuesOf(const json& object, const std::vector<const char*>& keys) {
  std::vector<double> values;
  for (const char* k : keys) values.push_back(object[k].get<double>());
  return values;
}

TEST(ResultsExample, JsonHoldsTheReportsTableLAndTableMValues) {
  testing::TempDir dir;
  testing::writeFile(dir.file("pile_group_3d.inp"), testing::exampleInput("pile_group_3d"));
  ASSERT_EQ(runTavro(dir.path(), "run pile_group_3d.inp --outdir . -q").status, cli::kExitCompleted);
  const ReportValues report = reportValues(testing::readLines(dir.file("pile_group_3d.out")));
  const json doc = json::parse(testing::readFile(dir.file("pile_group_3d.json")));
  const std::vector<const char*> force = {"x", "y", "z", "momentX", "momentY", "momentZ"};
  const std::vector<const char*> disp = {"x", "y", "z", "rotationX", "rotationY", "rotationZ"};

  int analyses = 0;
  int piles = 0;
  for (const json& a : doc["analyses"]) {
    const std::string key = a["kind"].get<std::string>() + " " + std::to_string(a["number"].get<int>());
    ASSERT_TRUE(report.load.count(key)) << key;
    ++analyses;
    const std::vector<double> load = valuesOf(a["cap"]["load"], force);
    const std::vector<double> displacement = valuesOf(a["cap"]["displacement"], disp);
    ASSERT_EQ(report.load.at(key).size(), 6u) << key;
    ASSERT_EQ(report.displacement.at(key).size(), 6u) << key;
    for (int i = 0; i < 6; ++i) {
      // The full values round to what Table L prints.
      EXPECT_TRUE(printedAs(report.load.at(key)[i], load[i])) << key << " load " << i;
      EXPECT_TRUE(printedAs(report.displacement.at(key)[i], displacement[i]))
          << key << " displacement " << i << ": " << report.displacement.at(key)[i] << " "
          << displacement[i];
    }
    for (const json& p : a["piles"]) {
      const std::string pileKey = key + "|" + std::to_string(p["pile"].get<int>());
      ASSERT_TRUE(report.piles.count(pileKey)) << pileKey;
      ++piles;
      const std::vector<double> json4[4] = {
          valuesOf(p["global"]["displacement"], disp), valuesOf(p["global"]["force"], force),
          valuesOf(p["local"]["displacement"], disp), valuesOf(p["local"]["force"], force)};
      for (int block = 0; block < 4; ++block) {
        const std::vector<std::string>& printed = report.piles.at(pileKey)[block];
        ASSERT_EQ(printed.size(), 6u) << pileKey << " block " << block;
        for (int i = 0; i < 6; ++i) {
          // The full values round to what the pile-top blocks print.
          EXPECT_TRUE(printedAs(printed[i], json4[block][i]))
              << pileKey << " block " << block << " value " << i << ": " << printed[i] << " "
              << json4[block][i];
        }
      }
    }
  }
  // Two load cases and a combination of six piles each.
  EXPECT_EQ(analyses, 3);
  EXPECT_EQ(piles, 18);
}

// A plane frame files its three components as X, Y and the rotation (or moment) about Z: the
// JSON holds the values of the report's plane Table L and of each row's global pile-top line,
// and no value in the other three places.
TEST(ResultsExample, PlaneFrameJsonHoldsTheReportsPlaneValuesAboutZ) {
  testing::TempDir dir;
  testing::writeFile(dir.file("abutment_2d.inp"), testing::exampleInput("abutment_2d"));
  ASSERT_EQ(runTavro(dir.path(), "run abutment_2d.inp --outdir . -q").status, cli::kExitCompleted);
  const std::vector<std::string> lines = testing::readLines(dir.file("abutment_2d.out"));
  const json doc = json::parse(testing::readFile(dir.file("abutment_2d.json")));
  const json& a = doc["analyses"][0];
  std::vector<std::string> load, displacement;
  std::vector<std::vector<std::string>> rowForces;
  for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
    const std::vector<std::string> w = wordsOf(lines[i]);
    if (w.empty()) continue;
    if (w[0] == "VERT." && w.size() > 1 && w[1] == "LOAD,") load = wordsOf(lines[i + 1]);
    if (w[0] == "VERTICAL,IN") displacement = wordsOf(lines[i + 1]);
    if (w[0] == "DISP.X,IN") rowForces.push_back(wordsOf(lines[i + 2]));
  }
  ASSERT_EQ(load.size(), 3u);
  ASSERT_EQ(displacement.size(), 3u);
  const char* const forceKeys[] = {"x", "y", "momentZ"};
  const char* const displacementKeys[] = {"x", "y", "rotationZ"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(printedAs(load[i], a["cap"]["load"][forceKeys[i]].get<double>())) << i;
    EXPECT_TRUE(printedAs(displacement[i],
                          a["cap"]["displacement"][displacementKeys[i]].get<double>()))
        << i;
  }
  for (const char* k : {"z", "rotationX", "rotationY"}) {
    EXPECT_EQ(a["cap"]["displacement"][k].get<double>(), 0.0) << k;
  }
  // Per row: displacements X, Y, slope, then forces X, Y, moment, stress.
  ASSERT_EQ(rowForces.size(), a["piles"].size());
  for (std::size_t r = 0; r < rowForces.size(); ++r) {
    const json& global = a["piles"][r]["global"];
    ASSERT_EQ(rowForces[r].size(), 7u) << r;
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(printedAs(rowForces[r][i], global["displacement"][displacementKeys[i]].get<double>()))
          << r << " " << i;
      EXPECT_TRUE(printedAs(rowForces[r][3 + i], global["force"][forceKeys[i]].get<double>()))
          << r << " " << i;
    }
  }
}

// The along-pile tables of a report, read here: per table the analysis and pile it belongs to
// as the CSV names them ("load case|1|3"), its heading lines and data rows.
struct PrintedTable {
  std::string key;
  std::string line1, line2;
  std::vector<std::string> rows;
};

std::vector<PrintedTable> printedTables(const std::vector<std::string>& lines) {
  std::vector<PrintedTable> tables;
  std::string analysis;
  int pile = 0;
  bool results = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::istringstream in(lines[i]);
    std::string first, second, third;
    in >> first >> second >> third;
    if (lines[i].find("COMPUTATION RESULTS     *") != std::string::npos) results = true;
    if (!results) continue;
    if (first == "LOAD" && (second == "CASE" || second == "COMB.") && third == ":") {
      analysis = std::string(second == "CASE" ? "load case|" : "combination|") +
                 std::to_string(integerAfterLast(lines[i], ':'));
    } else if (first == "*" && second == "PILE" && third == "GROUP") {
      pile = integerAfterLast(lines[i], '*');
    }
    if (lines[i].find("* EFFECTS FOR LATERALLY LOADED PILE *") == std::string::npos) continue;
    std::size_t k = i + 1;
    while (k < lines.size() && lines[k].find_first_not_of(' ') == std::string::npos) ++k;
    if (k + 3 > lines.size() || lines[k].find("DISPL.") == std::string::npos) continue;
    PrintedTable t{analysis + "|" + std::to_string(pile), lines[k], lines[k + 1], {}};
    for (k += 3; k < lines.size() && lines[k].find_first_not_of(' ') != std::string::npos; ++k) {
      t.rows.push_back(lines[k]);
    }
    tables.push_back(t);
  }
  return tables;
}

std::vector<std::string> csvCells(const std::string& row) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(row);
  while (std::getline(in, cell, ',')) cells.push_back(cell);
  if (!row.empty() && row.back() == ',') cells.push_back("");
  return cells;
}

// The CSV key of the along-pile column whose two heading lines are `line1` and `line2`.
std::string csvKeyOf(const std::string& line1, const std::string& line2) {
  static const std::map<std::string, std::string> kKeys = {
      {"DISPL.|x-DIR", "localDisplacementX"},     {"DISPL.|y-DIR", "localDeflectionY"},
      {"DISPL.|z-DIR", "localDeflectionZ"},       {"DISPL.|y-z-DIR", "localDeflectionYZ"},
      {"DISPL.|X-DIR", "globalDisplacementX"},    {"DISPL.|Y-DIR", "globalDisplacementY"},
      {"DISPL.|Z-DIR", "globalDisplacementZ"},    {"DISPL.|Y-Z-DIR", "globalDisplacementYZ"},
      {"MOMENT|z-DIR", "momentZ"},                {"MOMENT|y-DIR", "momentY"},
      {"MOMENT|y-z-DIR", "momentYZ"},             {"SHEAR|y-DIR", "shearY"},
      {"SHEAR|z-DIR", "shearZ"},                  {"SHEAR|y-z-DIR", "shearYZ"},
      {"SOIL REACT|y-DIR", "soilReactionY"},      {"SOIL REACT|z-DIR", "soilReactionZ"},
      {"SOIL REACT|y-z-DIR", "soilReactionYZ"},   {"AXIAL F.|x-DIR", "axialForce"},
      {"TOTAL|STRESS", "totalStress"},            {"FLEX. RIG.|z-DIR", "flexuralRigidityZ"},
      {"FLEX. RIG.|y-DIR", "flexuralRigidityY"},  {"DIST. LOAD|y-DIR", "distributedLoadY"},
      {"DIST. LOAD|z-DIR", "distributedLoadZ"},   {"DEM./CAP.|MOMENT", "momentDemandToCapacity"},
      {"DEM./CAP.|SHEAR", "shearDemandToCapacity"}};
  auto trim = [](const std::string& t) {
    const std::size_t a = t.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : t.substr(a, t.find_last_not_of(' ') - a + 1);
  };
  const auto at = kKeys.find(trim(line1) + "|" + trim(line2));
  return at == kKeys.end() ? "" : at->second;
}

// The CSV holds every node of every pile of every analysis; the report prints every n-th node
// of the columns selected, rounded. Each printed row is a row of the CSV at the same depth,
// and each printed value agrees with the CSV's within the printed digits.
TEST(ResultsExample, CsvHoldsEveryNodeAndAgreesWithTheRowsTheReportPrints) {
  testing::TempDir dir;
  testing::writeFile(dir.file("pile_group_3d.inp"), testing::exampleInput("pile_group_3d"));
  ASSERT_EQ(runTavro(dir.path(), "run pile_group_3d.inp --outdir . -q").status, cli::kExitCompleted);
  const std::vector<PrintedTable> tables =
      printedTables(testing::readLines(dir.file("pile_group_3d.out")));
  const std::vector<std::string> csv = testing::readLines(dir.file("pile_group_3d.csv"));
  ASSERT_GT(csv.size(), 1u);
  const std::vector<std::string> heading = csvCells(csv[0]);

  // The CSV's rows by analysis and pile.
  std::map<std::string, std::vector<std::vector<std::string>>> groups;
  for (std::size_t i = 1; i < csv.size(); ++i) {
    std::vector<std::string> row = csvCells(csv[i]);
    ASSERT_EQ(row.size(), heading.size()) << csv[i];
    auto& nodes = groups[row[0] + "|" + row[1] + "|" + row[2]];
    EXPECT_EQ(row[3], std::to_string(nodes.size() + 1)) << csv[i];
    nodes.push_back(std::move(row));
  }
  // Two load cases and a combination of six piles each, whatever their print levels: the
  // report prints the tables along the piles of fewer.
  ASSERT_EQ(groups.size(), 18u);
  ASSERT_FALSE(tables.empty());
  EXPECT_LT(tables.size(), groups.size());

  int compared = 0;
  for (std::size_t t = 0; t < tables.size(); ++t) {
    const PrintedTable& table = tables[t];
    ASSERT_TRUE(groups.count(table.key)) << table.key;
    const auto& nodes = groups.at(table.key);
    EXPECT_GT(nodes.size(), table.rows.size()) << "table " << t;
    std::vector<std::size_t> cells;  // the CSV cell of each printed column
    for (std::size_t from = 10; from + 10 <= table.line1.size(); from += 10) {
      const std::string key = csvKeyOf(table.line1.substr(from, 10), table.line2.substr(from, 10));
      std::size_t at = 0;
      while (at < heading.size() && heading[at].rfind(key + " [", 0) != 0) ++at;
      ASSERT_LT(at, heading.size()) << key;
      cells.push_back(at);
    }
    for (const std::string& printed : table.rows) {
      const double depth = std::stod(printed.substr(0, 10));
      std::size_t n = 0;
      const double depthSlack = 1.001 * halfUnitOf(printed.substr(0, 10));
      while (n < nodes.size() && std::fabs(std::stod(nodes[n][4]) - depth) > depthSlack) ++n;
      ASSERT_LT(n, nodes.size()) << "table " << t << " depth " << depth;
      for (std::size_t k = 0; k < cells.size(); ++k) {
        const std::string field = printed.substr(10 + 10 * k, 10);
        if (field.find('*') != std::string::npos) continue;
        const double value = std::stod(nodes[n][cells[k]]);
        EXPECT_NEAR(std::stod(field), value, 1.001 * halfUnitOf(field))
            << "table " << t << " depth " << depth << " " << heading[cells[k]];
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 100);
}

// The terminal summary and the exit status of a run that completes, one that reaches only part
// of its load and runs that do not converge: the example with its first load case changed.
TEST(ResultsExample, TerminalSummaryTellsHowEachAnalysisEnded) {
  const std::string base = testing::exampleInput("pile_group_3d");
  const std::string caseControl = "0 0 0 1 0 100 100\n0.001 0.00001 0.25";
  struct Case {
    const char* what;
    std::string input;
    int status;
    const char* outcome;  // the words after "load case 1 \"DEAD PLUS LIVE, SERVICE\": "
    const char* closing;  // the summary's last line, empty when every analysis completed
  };
  const Case cases[] = {
      {"completed", base, cli::kExitCompleted, "completed", ""},
      {"ten times the lateral load", testing::replaced(base, "900000.0 60000.0 0.0 20000.0",
                                               "900000.0 600000.0 0.0 200000.0"),
       cli::kExitIncomplete, "partial, at ",
       // The combination holds the first case and reaches only part of its load too.
       "1 of 3 analyses completed: see the warnings in the report\n"},
      {"two iterations per pile", testing::replaced(base, caseControl, "0 0 0 1 0 100 2\n0.001 0.00001 0.25"),
       cli::kExitIncomplete, "no convergence on piles",
       "2 of 3 analyses completed: see the warnings in the report\n"},
      {"two cap iterations", testing::replaced(base, caseControl, "0 0 0 1 0 2 100\n0.001 0.00001 0.25"),
       cli::kExitIncomplete, "no convergence on the cap",
       "2 of 3 analyses completed: see the warnings in the report\n"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    testing::writeFile(dir.file("pier.inp"), c.input);
    const CommandRun r = runTavro(dir.path(), "run pier.inp --outdir .");
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    const std::string heading = std::string("load case 1 \"DEAD PLUS LIVE, SERVICE\": ") + c.outcome;
    EXPECT_EQ(r.out.find(heading), 0u) << c.what << ":\n" << r.out;
    const std::string report = testing::readFile(dir.file("pier.out"));
    const std::string case1 = report.substr(0, report.find("LOAD CASE :     2"));
    if (c.status == cli::kExitCompleted) {
      EXPECT_EQ(r.out.find("analyses completed"), std::string::npos) << r.out;
      // The cap displacement at the origin as Table L prints it.
      const ReportValues v = reportValues(testing::readLines(dir.file("pier.out")));
      const std::size_t at = r.out.find("cap at the origin: X ");
      ASSERT_NE(at, std::string::npos) << r.out;
      const double x = std::stod(r.out.substr(at + 21));
      EXPECT_TRUE(near(std::stod(v.displacement.at("loadCase 1")[0]), x, 1e-4)) << r.out;
    } else {
      EXPECT_NE(r.out.find(c.closing), std::string::npos) << c.what << r.out;
    }
    if (std::string(c.outcome) == "partial, at ") {
      // The share of the load that the report's warning gives.
      const std::size_t at = case1.find("RESULTS ARE FOR ");
      ASSERT_NE(at, std::string::npos);
      const std::string percent = case1.substr(at + 16, 8);
      EXPECT_NE(r.out.find("partial, at " + percent.substr(percent.find_first_not_of(' ')) +
                           " % of the load"),
                std::string::npos)
          << r.out;
    }
    if (std::string(c.outcome) == "no convergence on piles") {
      // Every non-closure warning of the case is counted, with the piles it names.
      int warnings = 0;
      for (std::size_t at = case1.find("NO CLOSURE OF A LLP"); at != std::string::npos;
           at = case1.find("NO CLOSURE OF A LLP", at + 1)) {
        ++warnings;
      }
      ASSERT_GT(warnings, 0);
      EXPECT_NE(r.out.find("  warnings: non-closure " + std::to_string(warnings) +
                           " (piles 1 2 3 4 5 6)"),
                std::string::npos)
          << r.out;
    }
    // --quiet silences the summary, not the exit status.
    const CommandRun quiet = runTavro(dir.path(), "run pier.inp --outdir . -q");
    EXPECT_EQ(quiet.status, c.status) << c.what;
    EXPECT_EQ(quiet.out.find("load case 1"), std::string::npos) << c.what;
  }
}

}  // namespace
}  // namespace tavro
