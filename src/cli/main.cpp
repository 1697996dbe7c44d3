// The tavro command: `tavro run` and `tavro check` for people and scripts, and, with no
// arguments, the run of the "Names.dat" in the current directory as a front end makes it.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch_command.h"
#include "cli/check_command.h"
#include "cli/exit_status.h"
#include "cli/run_command.h"
#include "cli/usage.h"
#include "engine/itavro.h"
#include "io/error_code.h"
#include "protocol/run_files.h"

#ifndef TAVRO_VERSION
#define TAVRO_VERSION "0.1.0"
#endif

namespace {

using tavro::cli::kExitUsage;

// A command line that is not understood: the problem and a pointer to the help of the form,
// never the whole help.
int usageError(const std::string& command, const std::string& problem) {
  const std::string name = command.empty() ? "tavro" : "tavro " + command;
  std::fprintf(stderr, "%s: %s\nRun '%s --help' for the options.\n", name.c_str(),
               problem.c_str(), name.c_str());
  return kExitUsage;
}

// The front-end form: the exit status is the run's result code itself. Without a control
// file there is no run to repeat: the user most likely meant `tavro run`.
int runNamesFile() {
  std::error_code ec;
  if (!std::filesystem::exists(tavro::kNamesFileName, ec)) {
    std::fprintf(stderr,
                 "tavro: there is no %s in this directory, so there is no run to repeat.\n"
                 "Run 'tavro run INPUT' to analyse an input data file, or 'tavro --help'.\n",
                 tavro::kNamesFileName);
    return tavro::kNamesFileError;
  }
  const int code = tavro::runItavro();
  if (code != 0 && code != 4) {
    const std::string& detail = tavro::errorDetail();
    std::fprintf(stderr, "tavro: the run ended with result code %d%s%s\n", code,
                 detail.empty() ? "; see the runtime status file" : ": ", detail.c_str());
  }
  return code;
}

// A thread count: digits only, from 1 to kMaxThreads.
constexpr int kMaxThreads = 1024;

bool parseThreads(std::string_view text, int& threads) {
  if (text.empty() || text.size() > 4) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > kMaxThreads) return false;
  threads = value;
  return true;
}

std::string threadsProblem(const std::string& value) {
  return "--threads needs a whole number from 1 to " + std::to_string(kMaxThreads) + ", not '" +
         value + "'";
}

// What the parser left over: an option no form knows, or a word where none is expected.
std::string leftOverProblem(const std::string& arg, bool isCommand) {
  if (arg.size() > 1 && arg[0] == '-') return "unknown option '" + arg + "'";
  if (isCommand) return "unknown command '" + arg + "'";
  return "unexpected argument '" + arg + "'";
}

// Everything the command line holds, as the parser fills it.
struct CommandLine {
  bool help = false;
  bool version = false;
  bool runHelp = false;
  bool checkHelp = false;
  std::vector<std::string> runInputs;
  std::vector<std::string> checkInputs;
  std::string outputDir;
  std::string threads;
  bool quiet = false;
};

// The parser of every form. The help texts are the command's own; the parser's are off.
// Extras are allowed so that a stray word or option is told in the command's own words.
void describe(CLI::App& app, CLI::App*& run, CLI::App*& check, CommandLine& line) {
  app.set_help_flag();
  app.allow_extras();
  app.add_flag("-h,--help", line.help);
  app.add_flag("--version", line.version);
  app.require_subcommand(0, 1);

  run = app.add_subcommand("run");
  run->set_help_flag();
  run->allow_extras();
  run->add_flag("-h,--help", line.runHelp);
  run->add_option("input", line.runInputs);
  run->add_option("-o,--outdir", line.outputDir);
  run->add_option("-j,--threads", line.threads);
  run->add_flag("-q,--quiet", line.quiet);

  check = app.add_subcommand("check");
  check->set_help_flag();
  check->allow_extras();
  check->add_flag("-h,--help", line.checkHelp);
  check->add_option("input", line.checkInputs);
}

// The parser's own complaint about a value that is missing, in the command's words.
std::string parseProblem(const CLI::ParseError& e) {
  const std::string what = e.what();
  if (what.rfind("--outdir", 0) == 0) return "--outdir needs a directory";
  if (what.rfind("--threads", 0) == 0) return threadsProblem("");
  return what;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return runNamesFile();
  // The batch forms read their own options: many inputs, and runs started by the batch.
  const std::string form = argv[1];
  if (form == "batch" || form == "batch-task") {
    const std::vector<std::string> rest(argv + 2, argv + argc);
    return form == "batch" ? tavro::cli::batchMain(rest) : tavro::cli::batchTaskMain(rest);
  }
  CLI::App app{"tavro"};
  CLI::App* run = nullptr;
  CLI::App* check = nullptr;
  CommandLine line;
  describe(app, run, check, line);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const std::string form = run->parsed() ? "run" : check->parsed() ? "check" : "";
    return usageError(form, parseProblem(e));
  }
  if (run->parsed()) {
    if (line.runHelp) {
      std::fputs(tavro::cli::kRunUsage, stdout);
      return 0;
    }
    std::vector<std::string> extras = run->remaining();
    for (const std::string& arg : app.remaining()) extras.push_back(arg);
    if (!extras.empty()) return usageError("run", leftOverProblem(extras.front(), false));
    tavro::cli::RunOptions options;
    options.quiet = line.quiet;
    options.outputDir = line.outputDir;
    if (run->count("--outdir") > 0 && options.outputDir.empty()) {
      return usageError("run", "--outdir needs a directory");
    }
    if (run->count("--threads") > 0 && !parseThreads(line.threads, options.threads)) {
      return usageError("run", threadsProblem(line.threads));
    }
    if (line.runInputs.empty()) return usageError("run", "no input data file given");
    if (line.runInputs.size() > 1) return usageError("run", "one input data file at a time");
    options.input = line.runInputs.front();
    return tavro::cli::runCommand(options);
  }
  if (check->parsed()) {
    if (line.checkHelp) {
      std::fputs(tavro::cli::kCheckUsage, stdout);
      return 0;
    }
    std::vector<std::string> extras = check->remaining();
    for (const std::string& arg : app.remaining()) extras.push_back(arg);
    if (!extras.empty()) return usageError("check", leftOverProblem(extras.front(), false));
    if (line.checkInputs.empty()) return usageError("check", "no input data file given");
    if (line.checkInputs.size() > 1) return usageError("check", "one input data file at a time");
    return tavro::cli::checkCommand(line.checkInputs.front());
  }
  if (line.help) {
    std::fputs(tavro::cli::kMainUsage, stdout);
    return 0;
  }
  if (line.version) {
    std::printf("tavro %s\n", TAVRO_VERSION);
    return 0;
  }
  const std::vector<std::string> extras = app.remaining();
  if (!extras.empty()) return usageError("", leftOverProblem(extras.front(), true));
  return runNamesFile();
}
