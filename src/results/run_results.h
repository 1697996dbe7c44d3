// The results of one run as plain values, read back from the run's own files after the run:
// what the terminal summary, the JSON and the CSV files are written from.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace tavro::results {

using Values6 = std::array<double, 6>;

/// Load case, combination, or one of their minimum (1) or maximum (2) envelopes.
enum class AnalysisKind { LoadCase, Combination, CaseEnvelope, CombinationEnvelope };

/// How an analysis ended, from its outcome line in the case status log.
enum class Outcome {
  NotFinished,        // no outcome line: the run ended (a stop or an error) inside it
  Completed,          // 1 (and 10 for a stiffness estimation level)
  Partial,            // 2: results for part of the load
  NoCapConvergence,   // 3
  NoPileConvergence,  // 6
  Singular,           // 7
  Skipped,            // 9: marked in the input not to be analysed
  ForceZero,          // 5: a stiffness estimation step without load in its direction
};

/// One of the 25 quantities of the along-pile table.
struct Quantity {
  int column;         // 1 to 25, as the output selection numbers them
  const char* key;    // name in the JSON and CSV files
  const char* line1;  // the report's first heading line of the column, trimmed
  const char* line2;  // the second
};

/// The 25 quantities in column order.
const std::array<Quantity, 25>& quantities();
/// The quantity of a column whose two heading lines are `line1` and `line2` (trimmed); null
/// when no column has them.
const Quantity* quantityByHeadings(const std::string& line1, const std::string& line2);
/// The quantity of a column number, null outside 1 to 25.
const Quantity* quantityOfColumn(int column);

/// A pile's head displacement, force and the total stress at the head, in one set of axes.
struct PileTopValues {
  Values6 displacement{};  // three translations, three rotations (radians)
  Values6 force{};         // three forces, three moments
  double stress = 0.0;
};

struct PileTop {
  int group = 0;
  PileTopValues global;  // global axes: X vertical downward, Y and Z horizontal
  PileTopValues local;   // the pile's axes: x along the pile from head to tip
};

/// The along-pile table of one pile as the report printed it: the printed nodes, every n-th.
struct AlongPile {
  int group = 0;
  std::vector<int> columns;                // the printed columns, in order
  std::vector<std::string> units;          // the unit of each printed column
  std::vector<double> depth;               // distance of each printed node below the pile head
  std::vector<std::vector<double>> values; // per printed node, one value per printed column
};

/// The largest or smallest value of an along-pile column over every node of every pile.
struct Extreme {
  int column = 0;
  std::string unit;
  double value = 0.0;
  int group = 0;
  double depth = 0.0;  // below the pile head
};

enum class WarningKind { Bearing, PullOut, Torsion, NonClosure, PlasticHinge, Other };

struct Warning {
  WarningKind kind = WarningKind::Other;
  int group = 0;     // the pile group it names, 0 for none
  std::string text;  // the warning's first line, trimmed
};

struct AnalysisResults {
  AnalysisKind kind = AnalysisKind::LoadCase;
  int number = 0;  // case or combination number; 1 minimum or 2 maximum for an envelope
  std::string name;
  std::string loadType;  // load cases only
  Outcome outcome = Outcome::NotFinished;
  std::string outcomeText;  // the outcome line's text, trimmed
  double percentOfLoad = 0.0;  // the part of the load carried, for a partial solution
  bool hasCap = false;         // Table L was written: the two vectors below hold values
  Values6 load{};              // equivalent load at the cap origin, at the converged factor
  Values6 displacement{};      // cap displacement at the origin
  std::vector<PileTop> piles;
  std::vector<AlongPile> along;
  std::vector<Extreme> maxima, minima;
  std::vector<Warning> warnings;
};

struct RunResults {
  std::string input;         // the input file as the user named it
  std::string title;
  std::string version;       // from the banner
  int analysisType = 0;      // 3 three-dimensional, 2 two-dimensional, 0 unknown
  std::string unitSystem;    // "ENGL", "METR" or "OPEN" as the echo shows it
  std::string forceUnit;     // "LBS", "KN" or "F"
  std::string lengthUnit;    // "IN", "M" or "L"
  int resultCode = 0;
  std::vector<std::string> finalMessage;  // the final status message, trimmed lines
  std::vector<AnalysisResults> analyses;  // in the order the run wrote them
  std::vector<Warning> runWarnings;       // warnings before the first analysis
};

/// The analysis of `kind` and `number`, appended (in order of first appearance) when missing.
AnalysisResults& analysisOf(RunResults& run, AnalysisKind kind, int number);

/// A few words for an outcome ("no convergence on the cap").
std::string outcomeWords(const AnalysisResults& a);
/// "load case 2", "combination 1", "load case envelope (minimum)".
std::string analysisLabel(const AnalysisResults& a);
/// Whether the analysis is a case or a combination that did not complete its whole load.
bool incomplete(const AnalysisResults& a);
/// Whether some load case or combination of the run did not complete.
bool someAnalysisIncomplete(const RunResults& run);

}  // namespace tavro::results
