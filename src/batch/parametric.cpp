/*
 * Turns a template and a CSV table into a plan of runs, one per row, and writes the inputs it
 * made. planParametric reads and checks both files, and requires that every placeholder names a
 * column and that every column is used by a placeholder. It names each run by its zero-padded row
 * number and fills the template with the row's values. It changes `plan` and `made` only when
 * every check has passed, and writes nothing itself; writeMadeInputs then puts those inputs on
 * disk.
 */
#include "batch/parametric.h"

#include <set>
#include <system_error>

#include "batch/batch_json.h"
#include "batch/csv_table.h"
#include "batch/template_text.h"

namespace tavro::batch {
namespace fs = std::filesystem;

// Pads the number with zeros to the count of digits in `rows`: row 7 of 120 gives "007", and row 7
// of 9 gives "7".
std::string rowName(int row, int rows) {
  const std::string width = std::to_string(rows);
  std::string name = std::to_string(row);
  if (name.size() < width.size()) name.insert(0, width.size() - name.size(), '0');
  return name;
}

std::string planParametric(const std::string& templateFile, const std::string& tableFile,
                           const fs::path& dir, BatchPlan& plan, std::vector<MadeInput>& made) {
  if (templateFile.empty() || tableFile.empty()) return "--template and --table go together";
  std::string templateText, tableText;
  std::error_code ec;
  // The error_code keeps is_directory from throwing. A path it cannot check counts as not a
  // directory, and the read then decides.
  if (fs::is_directory(templateFile, ec) || !readWholeFile(templateFile, templateText)) {
    return "cannot read the template '" + templateFile + "'";
  }
  if (fs::is_directory(tableFile, ec) || !readWholeFile(tableFile, tableText)) {
    return "cannot read the table '" + tableFile + "'";
  }
  std::vector<TemplatePiece> pieces;
  std::string problem = parseTemplate(templateText, pieces);
  if (!problem.empty()) return templateFile + ", " + problem;
  CsvTable table;
  problem = readCsvTable(tableText, table);
  if (!problem.empty()) return tableFile + ", " + problem;

  // Each placeholder is checked against the table's columns and recorded as used. A placeholder
  // that appears twice is fine.
  const std::set<std::string> columns(table.header.begin(), table.header.end());
  std::set<std::string> used;
  for (const TemplatePiece& p : pieces) {
    if (!p.placeholder) continue;
    if (columns.count(p.text) == 0) {
      return templateFile + ", line " + std::to_string(p.line) + ": the placeholder {" + p.text +
             "} has no column in the table '" + tableFile + "'";
    }
    used.insert(p.text);
  }
  // The reverse check names the header line, because that is where the unused column is.
  for (const std::string& name : table.header) {
    if (used.count(name) == 0) {
      return tableFile + ", line " + std::to_string(table.headerLine) + ": the column '" + name +
             "' is used by no placeholder of the template '" + templateFile + "'";
    }
  }
  const int rows = static_cast<int>(table.rows.size());
  // The path is made absolute and normalized once, so every run's folder and input are full paths
  // that do not depend on the working directory.
  const fs::path outdir = fs::absolute(dir).lexically_normal();
  BatchPlan planned;
  planned.parameterNames = table.header;
  std::vector<MadeInput> inputs;
  for (int k = 0; k < rows; ++k) {
    const CsvRecord& row = table.rows[static_cast<std::size_t>(k)];
    BatchRun run;
    run.index = k + 1;
    // Every row is padded to the width of the row count, so the names all have the same length and
    // sort in row order.
    run.name = rowName(k + 1, rows);
    run.outdir = outdir / run.name;
    run.input = run.outdir / (run.name + ".inp");
    // readCsvTable has already made every row as wide as the header, so row.fields[c] is in range.
    for (std::size_t c = 0; c < table.header.size(); ++c) {
      const std::string& value = row.fields[c];
      // A quoted CSV field may hold a line break, so one is refused here.
      if (value.find_first_of("\r\n") != std::string::npos) {
        return tableFile + ", line " + std::to_string(row.line) + ": the value of '" +
               table.header[c] + "' holds a line break (a value fills a place on one line)";
      }
      run.parameters[table.header[c]] = value;
    }
    inputs.push_back(MadeInput{run.input, fillTemplate(pieces, run.parameters)});
    planned.runs.push_back(run);
  }
  // The plan and the inputs are assigned only here, so a failure leaves the caller's plan and
  // inputs as they were.
  plan = planned;
  made = inputs;
  return {};
}

std::string writeMadeInputs(const std::vector<MadeInput>& made) {
  for (const MadeInput& m : made) {
    std::error_code ec;
    // The error_code keeps create_directories from throwing. An existing folder is not an error.
    fs::create_directories(m.file.parent_path(), ec);
    if (ec) {
      return "cannot create the folder '" + m.file.parent_path().string() + "': " + ec.message();
    }
    std::string present;
    // An input that already holds the same text is not written again, and its file is left
    // untouched.
    if (readWholeFile(m.file, present) && present == m.text) continue;
    const std::string problem = writeFileAtomically(m.file, m.text);
    if (!problem.empty()) return problem;
  }
  return {};
}

}  // namespace tavro::batch
