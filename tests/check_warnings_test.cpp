// `tavro check` through the built command: warnings about likely mistakes come after the summary
// on stdout, and the check still passes.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/exit_status.h"
#include "test_support.h"

namespace tavro {
namespace {
namespace fs = std::filesystem;

struct Checked {
  int status = -1;
  std::string out, err;
};

Checked check(const testing::TempDir& dir, const std::string& input) {
  const std::string command = std::string("'") + TAVRO_BINARY_DIR + "/tavro' check '" +
                              dir.file(input) + "' >'" + dir.file("out.txt") + "' 2>'" +
                              dir.file("err.txt") + "'";
  const int raw = std::system(command.c_str());
  Checked c;
  c.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  c.out = testing::readFile(dir.file("out.txt"));
  c.err = testing::readFile(dir.file("err.txt"));
  return c;
}

TEST(CheckWarningsCommand, HorizontalPilePassesWithItsWarning) {
  testing::TempDir dir;
  // The rock socket example with its shaft's angles written 0 0: a horizontal shaft.
  const std::string example = testing::readFile(
      (fs::path(TAVRO_SOURCE_DIR) / "examples" / "rock_socket_3d" / "rock_socket_3d.inp").string());
  std::string input = example;
  const std::string head = "0.0 0.0 0.0 0.0 90.0 0.0\n";
  ASSERT_NE(input.find(head), std::string::npos);
  input.replace(input.find(head), head.size(), "0.0 0.0 0.0 0.0 0.0 0.0\n");
  testing::writeFile(dir.file("shaft.inp"), input);

  const Checked c = check(dir, "shaft.inp");
  EXPECT_EQ(c.status, cli::kExitCompleted) << c.err;
  EXPECT_EQ(c.err, "");
  const std::size_t summary = c.out.find("  analysis uses   ");
  const std::size_t warning = c.out.find("  warning: pile 1 (line ");
  ASSERT_NE(summary, std::string::npos) << c.out;
  ASSERT_NE(warning, std::string::npos) << c.out;
  EXPECT_LT(summary, warning);
  EXPECT_NE(c.out.find("): the axis lies 0.0 degrees from the horizontal (alpha 0, beta 0;"),
            std::string::npos)
      << c.out;

  // The example itself passes without a warning.
  testing::writeFile(dir.file("example.inp"), example);
  const Checked quiet = check(dir, "example.inp");
  EXPECT_EQ(quiet.status, cli::kExitCompleted);
  EXPECT_EQ(quiet.out.find("warning"), std::string::npos) << quiet.out;
}

}  // namespace
}  // namespace tavro
