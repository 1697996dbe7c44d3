#include "results/run_files_reader.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

namespace tavro::results {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string trim(const std::string& s) {
  const std::size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const std::size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A number of a fixed-column field; a field the writer filled with asterisks, or anything
// else that is not a number, reads as NaN.
double numberOf(const std::string& field) {
  const std::string t = trim(field);
  if (t.empty()) return kNaN;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  return end == t.c_str() + t.size() ? v : kNaN;
}

// The integer after the last ':' of a heading, or after `prefix`; 0 when none reads.
int integerAfter(const std::string& line, std::size_t from) {
  if (from >= line.size()) return 0;
  return std::atoi(line.c_str() + from);
}

// Recognises the heading of an analysis: "LOAD CASE : 3", "LOAD COMB. : 1",
// "LOAD CASE ENV : 1", "LOAD COMB. ENV : 2" (the line trimmed).
bool analysisHeading(const std::string& t, AnalysisKind& kind, int& number) {
  struct Form {
    const char* prefix;
    AnalysisKind kind;
  };
  static const Form kForms[] = {
      {"LOAD CASE ENV :", AnalysisKind::CaseEnvelope},
      {"LOAD COMB. ENV :", AnalysisKind::CombinationEnvelope},
      {"LOAD CASE :", AnalysisKind::LoadCase},
      {"LOAD COMB. :", AnalysisKind::Combination},
  };
  for (const Form& f : kForms) {
    if (!startsWith(t, f.prefix)) continue;
    number = integerAfter(t, std::string(f.prefix).size());
    if (number <= 0) return false;
    kind = f.kind;
    return true;
  }
  return false;
}

Outcome outcomeOfCode(int code) {
  switch (code) {
    case 1:
    case 10: return Outcome::Completed;
    case 2: return Outcome::Partial;
    case 3: return Outcome::NoCapConvergence;
    case 5: return Outcome::ForceZero;
    case 6: return Outcome::NoPileConvergence;
    case 7: return Outcome::Singular;
    case 9: return Outcome::Skipped;
    default: return Outcome::NotFinished;
  }
}

// An outcome line: the outcome code, a blank and an upper-case text ("    1 ANALYSIS
// COMPLETED"); the trimmed line.
bool outcomeLine(const std::string& t, int& code, std::string& words) {
  std::size_t digits = 0;
  while (digits < t.size() && std::isdigit(static_cast<unsigned char>(t[digits]))) ++digits;
  if (digits == 0 || digits > 5 || digits + 1 >= t.size() || t[digits] != ' ') return false;
  if (!std::isupper(static_cast<unsigned char>(t[digits + 1]))) return false;
  code = std::atoi(t.c_str());
  words = t.substr(digits + 1);
  return true;
}

Values6 sixOf(const std::vector<double>& v, std::size_t from) {
  Values6 out{};
  for (std::size_t i = 0; i < 6; ++i) out[i] = from + i < v.size() ? v[from + i] : kNaN;
  return out;
}

// `count` fixed-column numbers of `width` characters from column `start`: a field that the
// writer filled with asterisks touches its neighbours, so the columns are cut, not split.
std::vector<double> fixedNumbers(const std::string& line, std::size_t start, std::size_t width,
                                 std::size_t count) {
  std::vector<double> values;
  for (std::size_t i = 0; i < count; ++i) {
    values.push_back(numberOf(start + i * width < line.size() ? line.substr(start + i * width, width)
                                                               : ""));
  }
  return values;
}

// A pile-top line of the result index file: 3 blanks and thirteen values of 17 columns; in an
// envelope 5 blanks, six values of 15 columns and 2 blanks each, 5 blanks, six more, and the
// stress in 15 columns.
PileTopValues pileTopOf(const std::string& line, bool envelope) {
  std::vector<double> v;
  if (envelope) {
    v = fixedNumbers(line, 5, 17, 6);
    const std::vector<double> forces = fixedNumbers(line, 5 + 6 * 17 + 5, 17, 7);
    v.insert(v.end(), forces.begin(), forces.end());
  } else {
    v = fixedNumbers(line, 3, 17, 13);
  }
  PileTopValues p;
  p.displacement = sixOf(v, 0);
  p.force = sixOf(v, 6);
  p.stress = v.size() > 12 ? v[12] : kNaN;
  return p;
}

// The fixed-column field [from, from + width) of a line, blanks where the line is shorter.
std::string field(const std::string& line, std::size_t from, std::size_t width) {
  if (from >= line.size()) return "";
  return line.substr(from, width);
}

WarningKind warningKindOf(const std::string& text) {
  if (text.find("APPARENT FAILURE IN BEARING") != std::string::npos) return WarningKind::Bearing;
  if (text.find("APPARENT FAILURE IN PULL OUT") != std::string::npos) return WarningKind::PullOut;
  if (text.find("APPARENT FAILURE IN TORSION") != std::string::npos) return WarningKind::Torsion;
  if (text.find("NO CLOSURE OF A LLP") != std::string::npos) return WarningKind::NonClosure;
  return WarningKind::Other;
}

// The group a warning names after "PILE GROUP", 0 when none.
int groupNamed(const std::string& text, const char* marker) {
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) return 0;
  return integerAfter(text, at + std::string(marker).size());
}

// The along-pile table that starts after its "* EFFECTS FOR LATERALLY LOADED PILE *" line at
// `at`; returns the index of the first line after it.
std::size_t readAlongTable(const std::vector<std::string>& lines, std::size_t at, AlongPile& table) {
  std::size_t i = at + 1;
  while (i < lines.size() && trim(lines[i]).empty()) ++i;
  if (i + 3 > lines.size()) return i;
  const std::string& line1 = lines[i];
  const std::string& line2 = lines[i + 1];
  const std::string& line3 = lines[i + 2];
  if (trim(field(line1, 0, 10)) != "x") return i;  // not a printed table
  for (std::size_t from = 10; from < line1.size(); from += 10) {
    const Quantity* q = quantityByHeadings(trim(field(line1, from, 10)), trim(field(line2, from, 10)));
    table.columns.push_back(q != nullptr ? q->column : 0);
    table.units.push_back(trim(field(line3, from, 10)));
  }
  for (i += 3; i < lines.size(); ++i) {
    const std::string& row = lines[i];
    if (trim(row).empty()) break;
    const double depth = numberOf(field(row, 0, 10));
    if (std::isnan(depth)) break;
    table.depth.push_back(depth);
    std::vector<double>& values = table.values.emplace_back();
    for (std::size_t k = 0; k < table.columns.size(); ++k) {
      values.push_back(numberOf(field(row, 10 + 10 * k, 10)));
    }
  }
  return i;
}

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  return text.str();
}

}  // namespace

void readCaseLog(const std::string& text, RunResults& run) {
  AnalysisResults* current = nullptr;
  for (const std::string& line : linesOf(text)) {
    const std::string t = trim(line);
    AnalysisKind kind;
    int number = 0;
    if (analysisHeading(t, kind, number)) {
      current = &analysisOf(run, kind, number);
      continue;
    }
    int code = 0;
    std::string words;
    if (current == nullptr || !outcomeLine(t, code, words)) continue;
    // A stiffness estimation writes one outcome per step; the last is its total-load analysis.
    current->outcome = outcomeOfCode(code);
    current->outcomeText = words;
    if (current->outcome == Outcome::Partial) {
      const std::size_t at = words.find("AT");
      current->percentOfLoad = at == std::string::npos ? kNaN : numberOf(words.substr(at + 2, 9));
    }
  }
}

void readResultIndex(const std::string& text, RunResults& run) {
  const std::vector<std::string> lines = linesOf(text);
  AnalysisResults* current = nullptr;
  PileTop* pile = nullptr;
  bool envelope = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string t = trim(lines[i]);
    const std::string next = i + 1 < lines.size() ? lines[i + 1] : "";
    AnalysisKind kind;
    int number = 0;
    if (t == "** COMPUTATION RESULTS **") {
      for (std::size_t j = i + 1; j < lines.size() && run.title.empty(); ++j) {
        if (!trim(lines[j]).empty()) run.title = trim(lines[j]);
      }
    } else if (analysisHeading(t, kind, number)) {
      current = &analysisOf(run, kind, number);
      current->piles.clear();
      pile = nullptr;
      envelope = kind == AnalysisKind::CaseEnvelope || kind == AnalysisKind::CombinationEnvelope;
    } else if (current == nullptr) {
      continue;
    } else if (t == "* EQUIVALENT CONC. LOAD AT ORIGIN *") {
      // Six values of 18 columns, each followed by 5 blanks.
      current->load = sixOf(fixedNumbers(next, 0, 23, 6), 0);
      current->hasCap = true;
    } else if (t == "* DISPLACEMENT OF PILE CAP AT ORIGIN *") {
      current->displacement = sixOf(fixedNumbers(next, 0, 23, 6), 0);
    } else if (startsWith(t, "* PILE GROUP *")) {
      pile = &current->piles.emplace_back();
      pile->group = integerAfter(t, 14);
    } else if (pile != nullptr && t == "* PILE TOP DISP. AND REACT. GLOBAL") {
      pile->global = pileTopOf(next, envelope);
    } else if (pile != nullptr && t == "* PILE TOP DISP. AND REACT. LOCAL") {
      pile->local = pileTopOf(next, envelope);
    }
  }
}

void readSummaryFile(const std::string& text, RunResults& run) {
  const std::vector<std::string> lines = linesOf(text);
  AnalysisResults* current = nullptr;
  std::vector<Extreme>* extremes = nullptr;
  for (const std::string& line : lines) {
    const std::string t = trim(line);
    // The copy of the load case summary at the end repeats the headings without results.
    if (t.find("SUMMARY FOR LOAD CASES AND COMBINATIONS") != std::string::npos) break;
    AnalysisKind kind;
    int number = 0;
    if (analysisHeading(t, kind, number)) {
      current = &analysisOf(run, kind, number);
      extremes = nullptr;
      continue;
    }
    if (current == nullptr) continue;
    if (startsWith(t, "CASE NAME") || startsWith(t, "COMB. NAME")) {
      current->name = trim(t.substr(t.find(':') + 1));
    } else if (startsWith(t, "LOAD TYPE :")) {
      current->loadType = trim(t.substr(11));
    } else if (t == "* MAXIMUM VALUES AND LOCATIONS *") {
      extremes = &current->maxima;
      extremes->clear();
    } else if (t == "* MINIMUM VALUES AND LOCATIONS *") {
      extremes = &current->minima;
      extremes->clear();
    } else if (extremes != nullptr && !t.empty() && !startsWith(t, "COLUMN")) {
      // The two headings of the column, its unit, the value, the group and the distance;
      // the first heading may hold a blank ("SOIL REACT"), the others do not.
      std::vector<std::string> words;
      std::istringstream in(t);
      for (std::string w; in >> w;) words.push_back(w);
      const std::size_t n = words.size();
      std::string line1;
      for (std::size_t k = 0; k + 5 < n; ++k) {
        if (k > 0) line1 += ' ';
        line1 += words[k];
      }
      const Quantity* q = n >= 6 ? quantityByHeadings(line1, words[n - 5]) : nullptr;
      if (q == nullptr) {
        extremes = nullptr;
        continue;
      }
      Extreme e;
      e.column = q->column;
      e.unit = words[n - 4];
      e.value = numberOf(words[n - 3]);
      e.group = std::atoi(words[n - 2].c_str());
      e.depth = numberOf(words[n - 1]);
      extremes->push_back(e);
    }
  }
}

void readReport(const std::string& text, RunResults& run) {
  const std::vector<std::string> lines = linesOf(text);
  AnalysisResults* current = nullptr;
  bool inResults = false;
  int group = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string t = trim(lines[i]);
    if (!inResults) {
      const std::size_t version = t.find(", Version ");
      if (run.version.empty() && version != std::string::npos) {
        run.version = trim(t.substr(version + 10));
      } else if (startsWith(t, "ANALYSIS TYPE =")) {
        run.analysisType = integerAfter(t, 15);
      } else if (startsWith(t, "UNITS SYSTEM  =")) {
        run.unitSystem = trim(t.substr(15));
      } else if (t == "*****     COMPUTATION RESULTS     *****") {
        inResults = true;
        continue;
      }
    }
    AnalysisKind kind;
    int number = 0;
    if (inResults && analysisHeading(t, kind, number)) {
      current = &analysisOf(run, kind, number);
      current->warnings.clear();
      current->along.clear();
      group = 0;
      continue;
    }
    std::vector<Warning>& warnings = current != nullptr ? current->warnings : run.runWarnings;
    if (startsWith(t, "* PILE GROUP *")) {
      group = integerAfter(t, 14);
    } else if (startsWith(t, "**** WARNING ****") || startsWith(t, "**** FATAL ERROR ****")) {
      // The soil and curve warnings hold their text on the next line.
      Warning w;
      w.text = i + 1 < lines.size() ? trim(lines[i + 1]) : "";
      warnings.push_back(w);
    } else if (startsWith(t, "** WARNING **")) {
      Warning w;
      w.text = trim(t.substr(13));
      // The group summaries ("SOME PILES, MAY FAIL IN BEARING!") come with one warning per
      // pile, which is what is counted.
      if (startsWith(w.text, "SOME PILES, MAY FAIL")) continue;
      w.kind = warningKindOf(w.text);
      w.group = groupNamed(w.text, "PILE GROUP");
      warnings.push_back(w);
    } else if (startsWith(t, "PLASTIC HINGE IS FORMED IN GROUP")) {
      warnings.push_back({WarningKind::PlasticHinge, groupNamed(t, "IN GROUP"), t});
    } else if (current != nullptr && t == "* EFFECTS FOR LATERALLY LOADED PILE *") {
      AlongPile table;
      table.group = group;
      const std::size_t after = readAlongTable(lines, i, table);
      if (!table.depth.empty()) current->along.push_back(std::move(table));
      i = after - 1;
    }
  }
  if (run.unitSystem == "ENGL") {
    run.forceUnit = "LBS";
    run.lengthUnit = "IN";
  } else if (run.unitSystem == "METR") {
    run.forceUnit = "KN";
    run.lengthUnit = "M";
  } else if (!run.unitSystem.empty()) {
    run.forceUnit = "F";
    run.lengthUnit = "L";
  }
}

RunResults readRunResults(const RunFilePaths& files, const std::string& input, int resultCode,
                          const std::vector<std::string>& finalMessage) {
  RunResults run;
  run.input = input;
  run.resultCode = resultCode;
  run.finalMessage = finalMessage;
  readCaseLog(readWhole(files.caseLog), run);
  readResultIndex(readWhole(files.resultIndex), run);
  readSummaryFile(readWhole(files.summary), run);
  readReport(readWhole(files.report), run);
  return run;
}

}  // namespace tavro::results
