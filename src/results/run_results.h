// The results of one run as the result collector gathered them during the run, and what the
// terminal summary, the JSON and the CSV files derive from them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "report/result_collector.h"

namespace tavro::results {

/// One of the 25 quantities of the along-pile table.
struct Quantity {
  int column;       // 1 to 25, as the output selection numbers them
  const char* key;  // name in the JSON and CSV files
};

/// The 25 quantities in column order.
const std::array<Quantity, 25>& quantities();
/// The quantity of a column number, null outside 1 to 25.
const Quantity* quantityOfColumn(int column);

/// The largest or smallest value of an along-pile quantity over every node of every pile of
/// an analysis, with the first pile and depth (below the head) where it occurs.
struct Extreme {
  int column = 0;
  double value = 0.0;
  int group = 0;
  double depth = 0.0;
};

/// The maxima and minima of every quantity that some pile of `a` has values for, in column
/// order. Values that are not numbers take no part.
void alongPileExtremes(const CollectedAnalysis& a, std::vector<Extreme>& maxima,
                       std::vector<Extreme>& minima);

/// The analysis of `kind` and `number`, appended when missing.
CollectedAnalysis& analysisOf(CollectedRun& run, ResultKind kind, int number);

/// A few words for an outcome ("no convergence on the cap").
std::string outcomeWords(const CollectedAnalysis& a);
/// "load case 2", "combination 1", "load case envelope (minimum)".
std::string analysisLabel(const CollectedAnalysis& a);
/// Whether the analysis is a case or a combination that did not complete its whole load.
bool incomplete(const CollectedAnalysis& a);
/// A number in its shortest form that reads back to the same double ("nan", "inf" as the
/// standard library writes them).
std::string shortestNumber(double v);

/// Whether some load case or combination of the run did not complete.
bool someAnalysisIncomplete(const CollectedRun& run);

}  // namespace tavro::results
