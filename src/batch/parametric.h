// The planner of a parametric study: one input per row of a table, made from a template.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "batch/batch_plan.h"

namespace tavro::batch {

/// An input made from the template, to be written before the batch runs.
struct MadeInput {
  std::filesystem::path file;
  std::string text;
};

/// The name of row `row` (from 1) of a table of `rows` rows: the number zero-padded to the
/// width of `rows` ("007" of 120).
std::string rowName(int row, int rows);

/// Reads the template and the table and plans one run per row: the input DIR/n/n.inp made by
/// filling the template with the row's values, n the row's name (rowName), the row's values
/// kept as the run's parameters. Nothing is written. Returns an empty text, or the problem
/// with the file and line it is on: a file that cannot be read, a template or table that
/// cannot be read (template_text.h, csv_table.h), a placeholder without a column, a column
/// that no placeholder uses, or a value that holds a line break.
std::string planParametric(const std::string& templateFile, const std::string& tableFile,
                           const std::filesystem::path& dir, BatchPlan& plan,
                           std::vector<MadeInput>& made);

/// Writes every made input, creating its folder; a file that holds the same text already is
/// left alone. Returns an empty text or the reason of the failure.
std::string writeMadeInputs(const std::vector<MadeInput>& made);

}  // namespace tavro::batch
