/*
 * Parses CSV text in two passes. splitRecords walks the text once, splitting quoted and unquoted
 * fields and counting lines so that each record knows the line where it starts. readCsvTable then
 * checks the first record as a header of names, and every later record against the header's width.
 * Each pass stops at its first problem and returns it as "line N: ..."; the caller's table is
 * assigned only when both passes succeed, so after a failure it keeps what it held.
 */
#include "batch/csv_table.h"

#include <set>

#include "batch/batch_json.h"

namespace tavro::batch {
namespace {

// Takes spaces and tabs off both ends. An all-blank text gives an empty one, which the header
// check then refuses as an empty name.
std::string trimmed(const std::string& s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const std::size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

std::string at(int line) { return "line " + std::to_string(line) + ": "; }

// Splits the text into records. A record that is one empty unquoted field (an empty line) is
// left out.
std::string splitRecords(const std::string& text, std::vector<CsvRecord>& records) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  // A UTF-8 byte order mark is skipped only at the very start. On a text shorter than three bytes,
  // compare just reports not equal.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
  int line = 1;
  while (i < n) {
    CsvRecord record;
    record.line = line;
    bool anyQuoted = false;
    while (true) {
      std::string field;
      if (i < n && text[i] == '"') {
        anyQuoted = true;
        // The line where the quote opened is kept for the error, because a quoted field may run
        // over several lines before the text ends.
        const int opened = line;
        ++i;
        while (true) {
          if (i >= n) return at(opened) + "a quoted field is not closed";
          if (text[i] == '"') {
            if (i + 1 < n && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          if (text[i] == '\n') ++line;
          field += text[i++];
        }
        // After a closing quote, only a comma, LF, CRLF or a lone CR at the very end of the text
        // may follow.
        if (i < n && text[i] != ',' && text[i] != '\n' &&
            !(text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') &&
            !(text[i] == '\r' && i + 1 == n)) {
          return at(line) + "text after the closing quote of a field";
        }
      } else {
        // An unquoted field ends at a comma, at LF, or at a CR that ends the text or comes before
        // LF. A CR anywhere else stays in the field.
        while (i < n && text[i] != ',' && text[i] != '\n' &&
               !(text[i] == '\r' && (i + 1 == n || text[i + 1] == '\n'))) {
          if (text[i] == '"') {
            return at(line) + "a quote inside a field that does not start with one (quote the "
                              "whole field and double the quote)";
          }
          field += text[i++];
        }
      }
      record.fields.push_back(field);
      if (i < n && text[i] == ',') {
        ++i;
        continue;
      }
      break;
    }
    // The end of the record: CRLF, LF, or the end of the text.
    if (i < n && text[i] == '\r') ++i;
    if (i < n && text[i] == '\n') {
      ++i;
      ++line;
    }
    // A single unquoted empty field is an empty line and is dropped, while a lone "" is a row with
    // one empty field. The line count has already moved on, so later rows keep their true lines.
    const bool emptyLine = !anyQuoted && record.fields.size() == 1 && record.fields[0].empty();
    if (!emptyLine) records.push_back(record);
  }
  return {};
}

}  // namespace

std::string readCsvTable(const std::string& text, CsvTable& table) {
  std::vector<CsvRecord> records;
  const std::string problem = splitRecords(text, records);
  if (!problem.empty()) return problem;
  if (records.empty()) return "line 1: the table is empty: it needs a header of names and rows";
  CsvTable t;
  t.headerLine = records.front().line;
  std::set<std::string> seen;
  for (const std::string& field : records.front().fields) {
    const std::string name = trimmed(field);
    if (name.empty()) return at(t.headerLine) + "an empty name in the header";
    if (!isUtf8(name)) return at(t.headerLine) + "a name of the header is not UTF-8 text";
    if (name.find_first_of("{}\r\n") != std::string::npos) {
      return at(t.headerLine) + "the name '" + name + "' holds a brace or a line break";
    }
    // Names are compared after trimming, so "a, a" is found repeated.
    if (!seen.insert(name).second) return at(t.headerLine) + "the name '" + name + "' is repeated";
    t.header.push_back(name);
  }
  for (std::size_t k = 1; k < records.size(); ++k) {
    const CsvRecord& r = records[k];
    // The message uses the singular for one field, as in "1 field where the header has 2".
    if (r.fields.size() != t.header.size()) {
      return at(r.line) + std::to_string(r.fields.size()) +
             (r.fields.size() == 1 ? " field" : " fields") + " where the header has " +
             std::to_string(t.header.size());
    }
    t.rows.push_back(r);
  }
  if (t.rows.empty()) return at(t.headerLine) + "the table has a header but no rows";
  // Assigned only here, after every check has passed.
  table = t;
  return {};
}

}  // namespace tavro::batch
