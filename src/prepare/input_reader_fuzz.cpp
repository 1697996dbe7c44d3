// Fuzz target: arbitrary bytes as an input data file. The reader, and for every input it reads
// without error the model preparation with the input echo, must answer with a result code:
// never a crash, a hang, a leak or undefined behaviour. The preparation writes its files into a
// temporary folder of its own, and an input that it takes longer than a small budget to prepare
// is a finding, as an input that runs for ever would be.
#include <stdlib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "input/input_reader.h"
#include "io/channels.h"
#include "io/error_code.h"
#include "io/free_format_input.h"
#include "model/analysis_model.h"
#include "model/pile_table.h"
#include "prepare/model_preparation.h"
#include "soil/soil_profile.h"

namespace {

using namespace tavro;

/// The longest the preparation of one input may take (under the sanitizers of the fuzz build).
constexpr auto kPreparationBudget = std::chrono::seconds(2);

/// The channels the preparation and its echo may write, each on a file of the folder.
constexpr int kPreparationChannels[] = {kReport,        kPlotFile,       kStatusFile,
                                        kSummaryFile,   kCaseStatusLog,  kResultIndex,
                                        kCurveListing,  kCapIterationTrace, kTzCurveTrace,
                                        kFlexibilityTrace, kCaseSummaryWork};

/// The temporary folder of this process, made at the first input and removed at exit.
const std::filesystem::path& workFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tavro_fuzz_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) abort();
    std::filesystem::path made(pattern);
    static const struct Remover {
      std::filesystem::path path;
      ~Remover() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
      }
    } remover{made};
    return made;
  }();
  return folder;
}

std::string fileOf(int channel) {
  return (workFolder() / ("channel" + std::to_string(channel) + ".txt")).string();
}

/// One read of `text`: as a check reads, going past what it can, or as a run reads.
ErrorCode readOnce(const std::string& text, bool collecting) {
  FreeFormatInput in;
  in.assign(text, "fuzz.inp");
  AnalysisModel& m = model();
  setFixedSettings(m);
  resetRunConstants(m);
  std::vector<std::string> collected;
  return readInputFile(in, m, fileOf(kCurveDataFile), collecting ? &collected : nullptr);
}

void prepareWithinBudget() {
  for (int channel : kPreparationChannels) {
    if (!openChannel(channel, fileOf(channel), OpenMode::TextOutput)) abort();
  }
  const auto start = std::chrono::steady_clock::now();
  prepareModel(model(), {pileTable(), sectionProperties(), soilProfile()});
  const auto spent = std::chrono::steady_clock::now() - start;
  if (spent > kPreparationBudget) {
    std::fprintf(stderr, "the model preparation took %lld ms, above the budget of %lld ms\n",
                 static_cast<long long>(
                     std::chrono::duration_cast<std::chrono::milliseconds>(spent).count()),
                 static_cast<long long>(
                     std::chrono::duration_cast<std::chrono::milliseconds>(kPreparationBudget)
                         .count()));
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  readOnce(text, true);
  clearErrorDetail();
  closeAllChannels();

  if (readOnce(text, false) == kOk) prepareWithinBudget();
  clearErrorDetail();
  closeAllChannels();
  return 0;
}
