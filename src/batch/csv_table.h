// A table of values in CSV as RFC 4180 writes it: fields separated by commas, a field in
// double quotes may hold commas, quotes (doubled) and line breaks; lines end with LF or CRLF.
#pragma once

#include <string>
#include <vector>

namespace tavro::batch {

struct CsvRecord {
  int line = 0;  // the line of the file where the record starts, from 1
  std::vector<std::string> fields;
};

struct CsvTable {
  std::vector<std::string> header;  // the names, blanks around each one taken off
  int headerLine = 0;
  std::vector<CsvRecord> rows;
};

/// Reads `text` as a header of names and one record per row. Fields are kept as they stand
/// (blanks included); the names of the header lose the blanks around them. Empty lines are
/// skipped, and a UTF-8 byte order mark at the start is ignored. Returns an empty text, or the
/// first problem as "line N: ...": a quote left open, a quote inside a field that does not
/// start with one, text after a closing quote, a row whose number of fields is not the
/// header's, an empty or repeated name, a name that is not UTF-8 or holds a brace, no header,
/// or no row.
std::string readCsvTable(const std::string& text, CsvTable& table);

}  // namespace tavro::batch
