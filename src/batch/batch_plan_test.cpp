/*
 * Tests the batch file helpers through the file system: the plan and record round trips, the
 * refusal of malformed plans and records, the input hash, and the UTF-8 test behind the byte-array
 * encoding. Each case writes into its own temporary folder and reads back with the same functions
 * the batch uses.
 */
#include "batch/batch_plan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "batch/batch_json.h"
#include "batch/batch_record.h"
#include "test_support.h"

namespace tavro::batch {
namespace {
namespace fs = std::filesystem;

// Names and paths that a shell would read as code, and bytes that are not UTF-8, survive the
// round trip through the file as they stand.
TEST(BatchPlan, RoundTripKeepsEveryNameAndValueAsBytes) {
  testing::TempDir dir;
  BatchPlan plan;
  plan.parameterNames = {"depth", "soil name"};
  // Covers spaces, quotes, shell substitutions, a lone 0xE9 that is not UTF-8, and two bytes that
  // no UTF-8 text can begin with. The last two entries must go through the file as byte arrays.
  const std::string odd[] = {"p 1", "it's \"q\"", "$(touch x);`y`", std::string("caf\xe9", 4),
                             std::string("\xff\xfe", 2)};
  int index = 0;
  for (const std::string& name : odd) {
    BatchRun run;
    run.index = ++index;
    run.name = name;
    run.input = dir.path() / (name + ".inp");
    run.outdir = dir.path() / "out" / name;
    // The "soil name" value repeats the odd name, so parameter values are checked with the same
    // bytes as the names.
    run.parameters = {{"depth", std::to_string(index) + ".5"}, {"soil name", name}};
    plan.runs.push_back(run);
  }
  const fs::path file = dir.path() / kPlanFileName;
  ASSERT_EQ(writeBatchPlan(plan, file), "");
  BatchPlan read;
  std::string problem;
  ASSERT_TRUE(readBatchPlan(file, read, problem)) << problem;
  EXPECT_EQ(read.parameterNames, plan.parameterNames);
  ASSERT_EQ(read.runs.size(), plan.runs.size());
  for (std::size_t k = 0; k < plan.runs.size(); ++k) {
    EXPECT_EQ(read.runs[k].index, plan.runs[k].index);
    EXPECT_EQ(read.runs[k].name, plan.runs[k].name);
    EXPECT_EQ(read.runs[k].input, plan.runs[k].input);
    EXPECT_EQ(read.runs[k].outdir, plan.runs[k].outdir);
    EXPECT_EQ(read.runs[k].parameters, plan.runs[k].parameters);
  }
  // The text is JSON that any reader takes, the UTF-8 names as plain strings.
  const nlohmann::json whole = nlohmann::json::parse(testing::readFile(file.string()));
  // Runs 0 and 2 are UTF-8 and so appear as plain strings. Run 4 starts with 0xFF, which is not
  // UTF-8, so it appears as an array.
  EXPECT_EQ(whole["runs"][0]["name"], "p 1");
  EXPECT_EQ(whole["runs"][2]["input"], (dir.path() / "$(touch x);`y`.inp").string());
  EXPECT_TRUE(whole["runs"][4]["name"].is_array());
}

TEST(BatchPlan, RefusesFilesThatAreNotAPlan) {
  struct Case {
    const char* what;
    const char* text;  // nullptr: no file
    const char* problem;
  };
  // Each case gives a piece of text its message must contain. The case with byte 300 shows that an
  // out-of-range byte in a name is reported with the same message as a missing field.
  const Case cases[] = {
      {"missing", nullptr, "cannot read the plan"},
      {"not JSON", "{\"format\": 1, ", "is not JSON"},
      {"other format", "{\"format\": 2, \"runs\": []}", "is not of format 1"},
      {"no runs", "{\"format\": 1}", "has no list of runs"},
      {"run without input",
       "{\"format\": 1, \"runs\": [{\"index\": 1, \"name\": \"a\", \"outdir\": \"/x\"}]}",
       "run 1: index, name, input or outdir missing"},
      {"index out of order",
       "{\"format\": 1, \"runs\": [{\"index\": 2, \"name\": \"a\", \"input\": \"/a.inp\", "
       "\"outdir\": \"/x\"}]}",
       "index 2 out of order"},
      {"byte out of range",
       "{\"format\": 1, \"runs\": [{\"index\": 1, \"name\": [300], \"input\": \"/a.inp\", "
       "\"outdir\": \"/x\"}]}",
       "run 1: index, name, input or outdir missing"},
      {"parameter not a text",
       "{\"format\": 1, \"runs\": [{\"index\": 1, \"name\": \"a\", \"input\": \"/a.inp\", "
       "\"outdir\": \"/x\", \"parameters\": {\"d\": 3}}]}",
       "the value of parameter 'd' is not a text"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const fs::path file = dir.path() / kPlanFileName;
    // With no text, no file is written, which exercises the failure of readWholeFile.
    if (c.text != nullptr) testing::writeFile(file.string(), c.text);
    BatchPlan plan;
    plan.parameterNames = {"kept"};
    std::string problem;
    EXPECT_FALSE(readBatchPlan(file, plan, problem)) << c.what;
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
    // The caller's plan must come through every failed read unchanged.
    EXPECT_EQ(plan.parameterNames, std::vector<std::string>{"kept"}) << c.what;
  }
}

TEST(BatchRecord, RoundTripWithAndWithoutAnExitStatus) {
  testing::TempDir dir;
  BatchRecord exited;
  // Exit status 3 exercises a present status. The signalled record leaves it empty, as when a
  // signal ends a run, and its reason holds a byte that is not UTF-8.
  exited.exitStatus = 3;
  exited.seconds = 12.25;
  exited.outcome = kOutcomeIncomplete;
  exited.reason = "some analyses did not complete";
  exited.inputHash = "fnv1a64:0123456789abcdef";
  BatchRecord signalled;
  signalled.seconds = 0.5;
  signalled.outcome = kOutcomeFailed;
  signalled.reason = std::string("crashed \xff", 9);
  for (const BatchRecord& r : {exited, signalled}) {
    const fs::path file = dir.path() / kRecordFileName;
    ASSERT_EQ(writeBatchRecord(r, file), "");
    BatchRecord read;
    std::string problem;
    ASSERT_TRUE(readBatchRecord(file, read, problem)) << problem;
    EXPECT_EQ(read.exitStatus, r.exitStatus);
    EXPECT_EQ(read.seconds, r.seconds);
    EXPECT_EQ(read.outcome, r.outcome);
    EXPECT_EQ(read.reason, r.reason);
    EXPECT_EQ(read.inputHash, r.inputHash);
    // No temporary file is left beside the record.
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++files;
    // Both records use the same file name, so the second write replaces the first and only one
    // entry may remain.
    EXPECT_EQ(files, 1);
  }
  const nlohmann::json whole =
      nlohmann::json::parse(testing::readFile((dir.path() / kRecordFileName).string()));
  // The file now holds the signalled record, whose missing status is written as JSON null rather
  // than left out.
  EXPECT_TRUE(whole["exit_status"].is_null());
}

TEST(BatchRecord, RefusesRecordsOfAnotherKind) {
  struct Case {
    const char* what;
    const char* text;
  };
  // The empty text fails to parse. The others parse but break the format, the outcome, the seconds
  // or the type of the exit status.
  const Case cases[] = {
      {"empty", ""},
      {"other format", "{\"format\": 2, \"seconds\": 1, \"outcome\": \"completed\"}"},
      {"unknown outcome", "{\"format\": 1, \"seconds\": 1, \"outcome\": \"done\"}"},
      {"no seconds", "{\"format\": 1, \"outcome\": \"completed\"}"},
      {"exit status a text",
       "{\"format\": 1, \"exit_status\": \"0\", \"seconds\": 1, \"outcome\": \"completed\"}"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const fs::path file = dir.path() / kRecordFileName;
    testing::writeFile(file.string(), c.text);
    BatchRecord record;
    std::string problem;
    EXPECT_FALSE(readBatchRecord(file, record, problem)) << c.what;
    EXPECT_FALSE(problem.empty()) << c.what;
  }
}

// The hash tells apart inputs that differ in one byte, and is the same for the same bytes.
TEST(BatchRecord, InputHashFollowsTheBytes) {
  testing::TempDir dir;
  const std::string a = dir.file("a.inp"), b = dir.file("b.inp"), c = dir.file("c.inp");
  testing::writeFile(a, "TITLE\n1 2 3\n");
  testing::writeFile(b, "TITLE\n1 2 3\n");
  testing::writeFile(c, "TITLE\n1 2 4\n");
  EXPECT_EQ(hashOfFile(a), hashOfFile(b));
  EXPECT_NE(hashOfFile(a), hashOfFile(c));
  EXPECT_EQ(hashOfFile(a).rfind("fnv1a64:", 0), 0u);
  // Eight characters of prefix plus sixteen hexadecimal digits of the 64-bit hash.
  EXPECT_EQ(hashOfFile(a).size(), 8u + 16u);
  // A file that cannot be read gives an empty text, not the hash of nothing.
  EXPECT_EQ(hashOfFile(dir.file("missing.inp")), "");
  // FNV-1a of the empty input is its offset basis.
  testing::writeFile(a, "");
  EXPECT_EQ(hashOfFile(a), "fnv1a64:cbf29ce484222325");
}

TEST(BatchJson, Utf8IsToldApartFromOtherBytes) {
  struct Case {
    std::string text;
    bool utf8;
  };
  // The invalid cases reach each rejection in isUtf8: a three-byte lead with nothing after it, a
  // lead byte below 0xC2, a decoded 0xD800, a cut sequence, and F4 90 80 80, which decodes to
  // 0x110000.
  const Case cases[] = {
      {"plain", true},
      {"caf\xc3\xa9", true},
      {"\xe2\x82\xac", true},          // the euro sign
      {"\xf0\x9f\x99\x82", true},      // a four-byte character
      {std::string("caf\xe9", 4), false},
      {"\xc0\xaf", false},             // an overlong slash
      {"\xed\xa0\x80", false},         // a surrogate
      {"\xe2\x82", false},             // cut short
      {"\xf4\x90\x80\x80", false},     // above U+10FFFF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isUtf8(c.text), c.utf8) << c.text;
    std::string back;
    // Whatever isUtf8 says, every text must survive a dump and a parse back to the same bytes.
    ASSERT_TRUE(bytesOfJson(nlohmann::json::parse(jsonOfBytes(c.text).dump()), back));
    EXPECT_EQ(back, c.text);
  }
}

}  // namespace
}  // namespace tavro::batch
