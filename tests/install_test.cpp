// `cmake --install` of this build tree into a temporary prefix: every piece lands where the
// GNU directory layout puts it, and the installed command and library work from there.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace tavro {
namespace {
namespace fs = std::filesystem;

/// Runs `command` through the shell with its output in `log`; the exit status, or -1.
int shell(const std::string& command, const fs::path& log) {
  const int raw = std::system((command + " >'" + log.string() + "' 2>&1").c_str());
  return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(Install, TheTreeInTheUsualPlacesAndTheInstalledCommandRuns) {
  testing::TempDir dir;
  const fs::path prefix = dir.path() / "prefix";
  const fs::path log = dir.path() / "log.txt";
  ASSERT_EQ(shell(std::string("'") + TAVRO_CMAKE_COMMAND + "' --install '" + TAVRO_BINARY_DIR +
                      "' --prefix '" + prefix.string() + "'",
                  log),
            0)
      << testing::readFile(log.string());

  const fs::path doc = prefix / TAVRO_INSTALL_DOCDIR;
  const fs::path pieces[] = {
      prefix / TAVRO_INSTALL_BINDIR / "tavro",
      prefix / TAVRO_INSTALL_LIBDIR / "libtavro.so",
      prefix / TAVRO_INSTALL_INCLUDEDIR / "tavro.h",
      prefix / TAVRO_INSTALL_MANDIR / "man1" / "tavro.1",
      prefix / TAVRO_INSTALL_DATADIR / "bash-completion" / "completions" / "tavro",
      doc / "README.md",
      doc / "command.md",
      doc / "input-file.md",
      doc / "output-files.md",
      doc / "result-codes.md",
      doc / "axes.svg",
      doc / "examples" / "pile_group_3d" / "pile_group_3d.inp",
  };
  for (const fs::path& piece : pieces) EXPECT_TRUE(fs::is_regular_file(piece)) << piece;

  // The installed command runs on its own and knows its version.
  const fs::path tavro = prefix / TAVRO_INSTALL_BINDIR / "tavro";
  ASSERT_EQ(shell("'" + tavro.string() + "' --version", log), 0);
  EXPECT_NE(testing::readFile(log.string()).find(TAVRO_VERSION_TEXT), std::string::npos)
      << testing::readFile(log.string());
  // It checks an installed example.
  EXPECT_EQ(shell("'" + tavro.string() + "' check '" +
                      (doc / "examples" / "pile_group_3d" / "pile_group_3d.inp").string() + "'",
                  log),
            0)
      << testing::readFile(log.string());

  // The manual page carries the version it was configured with.
  const std::string page =
      testing::readFile((prefix / TAVRO_INSTALL_MANDIR / "man1" / "tavro.1").string());
  EXPECT_EQ(page.rfind(".TH TAVRO 1 ", 0), 0u);
  EXPECT_NE(page.find(std::string("tavro ") + TAVRO_VERSION_TEXT), std::string::npos);
  EXPECT_EQ(page.find('@'), std::string::npos) << "a placeholder left in the page";

  // The completion registers itself for the command.
  EXPECT_EQ(shell("bash -c \"source '" +
                      (prefix / TAVRO_INSTALL_DATADIR / "bash-completion" / "completions" / "tavro")
                          .string() +
                      "' && complete -p tavro\"",
                  log),
            0)
      << testing::readFile(log.string());
  EXPECT_NE(testing::readFile(log.string()).find("-F _tavro tavro"), std::string::npos);
  // And completes what is typed: the commands, then their options.
  struct Completion {
    const char* words;  // the words typed, the last one being completed
    const char* expected;
  };
  const Completion completions[] = {
      {"tavro ru", "run"},
      {"tavro ch", "check"},
      {"tavro run pier.inp --qu", "--quiet"},
      {"tavro run pier.inp --th", "--threads"},
      {"tavro run pier.inp --no", "--no-html"},
      {"tavro p", "plate"},
      {"tavro rep", "report"},
      {"tavro report pier.json --ou", "--output"},
      {"tavro ba", "batch"},
      {"tavro batch --tem", "--template"},
      {"tavro batch runs --sl", "--slurm"},
  };
  const std::string completionFile =
      (prefix / TAVRO_INSTALL_DATADIR / "bash-completion" / "completions" / "tavro").string();
  for (const Completion& c : completions) {
    const std::string script = "source '" + completionFile + "'; COMP_WORDS=(" + c.words +
                               "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _tavro; "
                               "echo \"${COMPREPLY[*]}\"";
    testing::writeFile((dir.path() / "complete.sh").string(), script);
    ASSERT_EQ(shell("bash '" + (dir.path() / "complete.sh").string() + "'", log), 0);
    EXPECT_EQ(testing::readFile(log.string()), std::string(c.expected) + "\n") << c.words;
  }

  // A C program compiles against the installed header and links the installed library: the
  // header is C, and the library exports the entry under both names it declares.
  if (shell("command -v cc", log) != 0) GTEST_SKIP() << "no C compiler";
  testing::writeFile((dir.path() / "front.c").string(),
                     "#include <tavro.h>\n"
                     "int main(void) {\n"
                     "  int32_t (*entries[2])(int32_t) = {ITAVRO, _ITAVRO};\n"
                     "  return entries[0] != 0 && entries[1] != 0 ? 0 : 1;\n"
                     "}\n");
  const fs::path lib = prefix / TAVRO_INSTALL_LIBDIR;
  const std::string compile = std::string("cc ") + TAVRO_INSTALL_TEST_CFLAGS +
                              " -std=c99 -Wall -Werror -I'" +
                              (prefix / TAVRO_INSTALL_INCLUDEDIR).string() + "' '" +
                              (dir.path() / "front.c").string() + "' -L'" + lib.string() +
                              "' -Wl,-rpath,'" + lib.string() + "' -ltavro -o '" +
                              (dir.path() / "front").string() + "'";
  ASSERT_EQ(shell(compile, log), 0) << testing::readFile(log.string());
  EXPECT_EQ(shell("'" + (dir.path() / "front").string() + "'", log), 0)
      << testing::readFile(log.string());
}

}  // namespace
}  // namespace tavro
