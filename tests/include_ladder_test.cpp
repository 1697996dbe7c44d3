// The folders of src/ form one ladder: a file includes headers of its own folder and of the
// folders below it, never of a folder above, so that every room calls only the rooms beneath.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "test_support.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;

/// The folders of src/, from the bottom up.
const std::vector<std::string> kLadder = {
    "io",        // platform: channels, record layouts, free-format reading, clock
    "model",     // the analysis model, its input records and the shared working tables
    "protocol",  // status, progress, stop request, run files, banner, labels, line writer
    "input",     // the input reader
    "soil",      // soil profile, p-y criteria, load-transfer and torque-rotation curves
    "pile",      // laterally loaded pile, axial and torsional response
    "report",    // result tables over plain result values
    "group",     // pile geometry, pile evaluation, cap equilibrium
    "plane",     // rows of a plane frame: the two-dimensional pile-row analysis
    "plate",     // the flexible cap: plate deck, elements, frontal solution
    "prepare",   // input echo and model preparation
    "driver",    // load cases and combinations
    "engine",    // the ITAVRO entry and the run sequence
    "results",   // the outputs for people, from the result collector's values
    "batch",  // many runs: the pool, templates, clusters
    "cli",       // the tavro command
};

/// The rung of `folder` on the ladder, -1 when it has none.
int rungOf(const std::string& folder) {
  const auto at = std::find(kLadder.begin(), kLadder.end(), folder);
  return at == kLadder.end() ? -1 : static_cast<int>(at - kLadder.begin());
}

/// One finding: "file:line: #include "header" ..." with the reason.
struct Finding {
  std::string file;  // relative to the source root
  int line;
  std::string include;
  std::string reason;
};

std::string describe(const Finding& f) {
  return f.file + ":" + std::to_string(f.line) + ": #include \"" + f.include + "\" " + f.reason;
}

/// Every include under `root` (a tree of FOLDER/file.h|.cpp) that climbs: a header of a folder
/// above the including file's own, or of a folder of the tree that has no rung, and every file
/// whose own folder has no rung. `files` counts the files read.
std::vector<Finding> climbsUnder(const fs::path& root, int& files) {
  std::vector<Finding> found;
  files = 0;
  static const std::regex include(R"re(^\s*#\s*include\s*"(([^"/]+)/[^"]*)")re");
  std::vector<fs::path> paths;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) paths.push_back(e.path());
  }
  std::sort(paths.begin(), paths.end());
  for (const fs::path& path : paths) {
    ++files;
    const fs::path relative = fs::relative(path, root);
    const std::string own = relative.begin()->string();
    const int ownRung = relative.has_parent_path() ? rungOf(own) : -1;
    if (ownRung < 0) {
      found.push_back({relative.generic_string(), 0, "", "lies in a folder without a rung"});
      continue;
    }
    std::ifstream in(path);
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
      ++line;
      std::smatch m;
      if (!std::regex_search(text, m, include)) continue;
      const std::string name = m[1].str();
      const std::string folder = m[2].str();
      // Headers outside the tree (the tests' support, the system) are not rooms of the house.
      if (!fs::is_directory(root / folder)) continue;
      const int rung = rungOf(folder);
      if (rung < 0) {
        found.push_back({relative.generic_string(), line, name,
                         "names folder " + folder + ", which has no rung"});
      } else if (rung > ownRung) {
        found.push_back({relative.generic_string(), line, name,
                         "climbs from " + own + " up to " + folder});
      }
    }
  }
  return found;
}

TEST(IncludeLadder, NoSourceIncludesAHeaderOfAFolderAbove) {
  const fs::path root = fs::path(TAVRO_SOURCE_DIR) / "src";
  int files = 0;
  for (const Finding& f : climbsUnder(root, files)) ADD_FAILURE() << describe(f);
  // The sources were read: a wrong root would find nothing to complain about.
  EXPECT_GT(files, 100);
}

TEST(IncludeLadder, EveryFolderOfTheSourceHasARung) {
  const fs::path root = fs::path(TAVRO_SOURCE_DIR) / "src";
  std::vector<std::string> folders;
  for (const fs::directory_entry& e : fs::directory_iterator(root)) {
    if (e.is_directory()) folders.push_back(e.path().filename().string());
  }
  std::sort(folders.begin(), folders.end());
  std::vector<std::string> ladder = kLadder;
  std::sort(ladder.begin(), ladder.end());
  EXPECT_EQ(folders, ladder);
}

TEST(IncludeLadder, ReportsTheFileLineAndIncludeOfAClimb) {
  // A small tree laid out by hand: one include down, one within the folder, one up, one to a
  // folder without a rung, one outside the tree.
  testing::TempDir dir;
  const fs::path root = dir.path();
  fs::create_directories(root / "pile");
  fs::create_directories(root / "group");
  fs::create_directories(root / "attic");
  testing::writeFile((root / "group" / "g.h").string(), "#pragma once\n");
  testing::writeFile((root / "attic" / "a.h").string(), "#pragma once\n");
  testing::writeFile((root / "pile" / "p.cpp").string(),
                     "#include \"pile/p.h\"\n"
                     "\n"
                     "#include <vector>\n"
                     "#include \"test_support.h\"\n"
                     "  #  include \"group/g.h\"\n"
                     "#include \"attic/a.h\"\n");
  testing::writeFile((root / "pile" / "p.h").string(), "#pragma once\n");
  int files = 0;
  const std::vector<Finding> found = climbsUnder(root, files);
  EXPECT_EQ(files, 4);
  std::vector<std::string> lines;
  for (const Finding& f : found) lines.push_back(describe(f));
  const std::vector<std::string> expected = {
      "attic/a.h:0: #include \"\" lies in a folder without a rung",
      "pile/p.cpp:5: #include \"group/g.h\" climbs from pile up to group",
      "pile/p.cpp:6: #include \"attic/a.h\" names folder attic, which has no rung",
  };
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace tavro
