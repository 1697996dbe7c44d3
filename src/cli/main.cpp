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
#include "cli/count_option.h"
#include "cli/exit_status.h"
#include "cli/plate_command.h"
#include "cli/report_command.h"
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

// The most threads --threads takes.
constexpr int kMaxThreads = 1024;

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
  bool plateHelp = false;
  bool reportHelp = false;
  std::vector<std::string> runInputs;
  std::vector<std::string> checkInputs;
  std::vector<std::string> plateDecks;
  std::vector<std::string> reportFiles;
  std::string outputDir;
  std::string plateOutputDir;
  std::string reportPage;
  std::string threads;
  bool quiet = false;
  bool noHtml = false;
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
  run->add_flag("--no-html", line.noHtml);

  check = app.add_subcommand("check");
  check->set_help_flag();
  check->allow_extras();
  check->add_flag("-h,--help", line.checkHelp);
  check->add_option("input", line.checkInputs);
}

// The parser of `tavro plate DECK [--outdir DIR]`.
CLI::App* describePlate(CLI::App& app, CommandLine& line) {
  CLI::App* plate = app.add_subcommand("plate");
  plate->set_help_flag();
  plate->allow_extras();
  plate->add_flag("-h,--help", line.plateHelp);
  plate->add_option("deck", line.plateDecks);
  plate->add_option("-o,--outdir", line.plateOutputDir);
  return plate;
}

// `tavro plate DECK [--outdir DIR]` once parsed.
int plateForm(const CLI::App& app, CLI::App* plate, const CommandLine& line) {
  if (line.plateHelp) {
    std::fputs(tavro::cli::kPlateUsage, stdout);
    return 0;
  }
  std::vector<std::string> extras = plate->remaining();
  for (const std::string& arg : app.remaining()) extras.push_back(arg);
  if (!extras.empty()) return usageError("plate", leftOverProblem(extras.front(), false));
  if (plate->count("--outdir") > 0 && line.plateOutputDir.empty()) {
    return usageError("plate", "--outdir needs a directory");
  }
  if (line.plateDecks.empty()) return usageError("plate", "no plate deck given");
  if (line.plateDecks.size() > 1) return usageError("plate", "one plate deck at a time");
  return tavro::cli::plateCommand(line.plateDecks.front(), line.plateOutputDir);
}

// The parser of `tavro report RESULT.json [--output PAGE]`.
CLI::App* describeReport(CLI::App& app, CommandLine& line) {
  CLI::App* report = app.add_subcommand("report");
  report->set_help_flag();
  report->allow_extras();
  report->add_flag("-h,--help", line.reportHelp);
  report->add_option("results", line.reportFiles);
  report->add_option("--output", line.reportPage);
  return report;
}

// `tavro report RESULT.json [--output PAGE]` once parsed.
int reportForm(const CLI::App& app, CLI::App* report, const CommandLine& line) {
  if (line.reportHelp) {
    std::fputs(tavro::cli::kReportUsage, stdout);
    return 0;
  }
  std::vector<std::string> extras = report->remaining();
  for (const std::string& arg : app.remaining()) extras.push_back(arg);
  if (!extras.empty()) return usageError("report", leftOverProblem(extras.front(), false));
  if (report->count("--output") > 0 && line.reportPage.empty()) {
    return usageError("report", "--output needs a file name");
  }
  if (line.reportFiles.empty()) return usageError("report", "no results file given");
  if (line.reportFiles.size() > 1) return usageError("report", "one results file at a time");
  return tavro::cli::reportCommand(line.reportFiles.front(), line.reportPage);
}

// The parser's own complaint about a value that is missing, in the command's words.
std::string parseProblem(const CLI::ParseError& e) {
  const std::string what = e.what();
  if (what.rfind("--outdir", 0) == 0) return "--outdir needs a directory";
  if (what.rfind("--threads", 0) == 0) return threadsProblem("");
  if (what.rfind("--output", 0) == 0) return "--output needs a file name";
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
  CLI::App* plate = describePlate(app, line);
  CLI::App* report = describeReport(app, line);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const std::string form = run->parsed()     ? "run"
                             : check->parsed() ? "check"
                             : plate->parsed()  ? "plate"
                             : report->parsed() ? "report"
                                                : "";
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
    options.html = !line.noHtml;
    options.outputDir = line.outputDir;
    if (run->count("--outdir") > 0 && options.outputDir.empty()) {
      return usageError("run", "--outdir needs a directory");
    }
    if (run->count("--threads") > 0 && !tavro::cli::parseCount(line.threads, 1, kMaxThreads, options.threads)) {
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
  if (plate->parsed()) return plateForm(app, plate, line);
  if (report->parsed()) return reportForm(app, report, line);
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
