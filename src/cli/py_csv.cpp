#include "cli/py_csv.h"

#include <sstream>
#include <vector>

namespace tavro::cli {
namespace {

std::vector<std::string> wordsOf(const std::string& line) {
  std::istringstream s(line);
  std::vector<std::string> words;
  for (std::string w; s >> w;) words.push_back(w);
  return words;
}

/// A whole integer word, or false.
bool integerOf(const std::string& word, int& value) {
  std::istringstream s(word);
  return (s >> value) && s.eof();
}

}  // namespace

bool pyCurvesCsv(std::string_view plot, std::string& csv) {
  csv = "curve,group,depth,y,p\n";
  std::istringstream in{std::string(plot)};
  std::string line;
  bool found = false;
  while (std::getline(in, line)) {
    if (line.find("* GENERATED P-Y CURVES *") != std::string::npos) found = true;
    if (found) break;
  }
  if (!found || !std::getline(in, line)) return false;
  const std::vector<std::string> count = wordsOf(line);
  int n = 0;
  if (count.size() != 1 || !integerOf(count[0], n)) return false;
  // A curve: "c g Q"; with points, its depth, then Q lines of y and p (blank lines between are
  // no points).
  for (int c = 1; c <= n; ++c) {
    std::vector<std::string> head;
    while (head.empty() && std::getline(in, line)) head = wordsOf(line);
    int points = 0;
    if (head.size() != 3 || !integerOf(head[2], points)) return false;
    if (points <= 0) continue;
    std::vector<std::string> depth;
    while (depth.empty() && std::getline(in, line)) depth = wordsOf(line);
    if (depth.size() != 1) return false;
    for (int i = 1; i <= points; ++i) {
      std::vector<std::string> yp;
      while (yp.empty() && std::getline(in, line)) yp = wordsOf(line);
      if (yp.size() != 2) return false;
      csv += head[0] + "," + head[1] + "," + depth[0] + "," + yp[0] + "," + yp[1] + "\n";
    }
  }
  return true;
}

}  // namespace tavro::cli
