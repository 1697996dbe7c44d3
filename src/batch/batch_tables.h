// The result tables of a batch: one row per run, from the plan, each run's record and the
// run's STEM.json, written to DIR/batch.csv and DIR/batch.json and shown as a short table.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_plan.h"
#include "batch/batch_record.h"

namespace tavro::batch {

/// The reason given to a run without a record, unless the caller knows a better one.
inline constexpr const char* kNoRecordReason = "no record: the run did not end";

/// A largest value of a run with where it occurs: the analysis ("load case 2",
/// "combination 1"), the pile and, for a moment along the piles, the depth below the head.
struct RunExtreme {
  double value = 0.0;
  std::string analysis;
  int pile = 0;
  double depth = 0.0;
};

/// The figures of one run that the tables show, read from its STEM.json. Over the load cases
/// and combinations of the run (the envelopes aside), each is the largest of its kind:
struct RunFigures {
  std::string forceUnit, lengthUnit;
  int analyses = 0;             // load cases and combinations reported
  int incompleteAnalyses = 0;   // of them, those that did not complete their whole load
  /// The cap displacement at the origin of the analysis whose translation is largest (the
  /// length of x, y, z): three translations and three rotations.
  std::optional<RunExtreme> cap;
  double capDisplacement[6] = {0, 0, 0, 0, 0, 0};
  std::optional<RunExtreme> axial;   // pile-head axial force of largest size, signed (local x)
  std::optional<RunExtreme> shear;   // pile-head lateral shear (local y and z together)
  std::optional<RunExtreme> moment;  // bending moment along the piles (resultant)
};

/// One row: a run of the plan, how it ended, and its figures when it wrote results.
struct BatchRow {
  BatchRun run;
  std::string outcome;  // a kOutcome text
  std::string reason;
  std::optional<int> exitStatus;
  std::optional<double> seconds;
  std::optional<RunFigures> figures;
};

struct BatchTables {
  std::vector<std::string> parameterNames;
  std::vector<BatchRow> rows;
  int completed = 0, incomplete = 0, failed = 0;
};

/// Reads the figures of a run from the text of its STEM.json; false when it is not such JSON.
bool readRunFigures(const std::string& json, RunFigures& figures);
/// The same from the file itself, read as it is parsed.
bool readRunFiguresFile(const std::filesystem::path& file, RunFigures& figures);

/// The rows of the plan in `dir`: each run's record, or, for a run without one, outcome
/// "failed" with the reason `reasonsOfMissing` gives for its index, else kNoRecordReason; and
/// the figures of every run whose STEM.json can be read. False, with the reason, when the
/// plan cannot be read.
bool gatherBatch(const std::filesystem::path& dir,
                 const std::map<int, std::string>& reasonsOfMissing, BatchTables& tables,
                 std::string& problem);

/// batch.csv: a header, then one line per run, fields quoted as RFC 4180 asks.
std::string batchCsv(const BatchTables& tables);
/// batch.json: the same rows as objects, with the counts of the outcomes.
std::string batchJson(const BatchTables& tables);
/// A short table for the terminal: a line per run and a line of counts.
std::string batchTerminalTable(const BatchTables& tables);

/// gatherBatch, then DIR/batch.csv and DIR/batch.json written. False, with the reason, when
/// the plan cannot be read or a table cannot be written.
bool collectBatch(const std::filesystem::path& dir,
                  const std::map<int, std::string>& reasonsOfMissing, BatchTables& tables,
                  std::string& problem);

}  // namespace tavro::batch
