/*
 * Turns template text into a list of literal and placeholder pieces in one left-to-right scan, and
 * fills those pieces from a name-to-value map. parseTemplate gathers characters into the current
 * literal and emits it just before each placeholder. It counts line breaks so that each piece and
 * each problem can name its line. The caller's vector is assigned only after the whole text is
 * read.
 */
#include "batch/template_text.h"

namespace tavro::batch {
namespace {

std::string at(int line) { return "line " + std::to_string(line) + ": "; }

std::string trimmed(const std::string& s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const std::size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

}  // namespace

std::string parseTemplate(const std::string& text, std::vector<TemplatePiece>& pieces) {
  std::vector<TemplatePiece> out;
  TemplatePiece literal;
  literal.line = 1;
  int line = 1;
  // Drops an empty literal, so two placeholders side by side add no empty piece between them. The
  // next literal starts on the current line.
  auto flush = [&]() {
    if (!literal.text.empty()) out.push_back(literal);
    literal = TemplatePiece{};
    literal.line = line;
  };
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const char c = text[i];
    // Doubled braces are tested before single ones, so "{{" is read as a literal '{' and never as
    // the start of a placeholder.
    if (c == '{' && i + 1 < n && text[i + 1] == '{') {
      literal.text += '{';
      i += 2;
      continue;
    }
    if (c == '}' && i + 1 < n && text[i + 1] == '}') {
      literal.text += '}';
      i += 2;
      continue;
    }
    // Reached only for a '}' that is not part of "}}". For "{a}}", the placeholder takes the first
    // '}' and the second one lands here.
    if (c == '}') return at(line) + "a '}' without its '{' (write }} for a brace itself)";
    if (c != '{') {
      if (c == '\n') ++line;
      literal.text += c;
      ++i;
      continue;
    }
    // Stopping at the first '}', line break or '{' keeps a placeholder on one line with no brace
    // inside it. "{d\n}" stops at the '\n' and "{a{b}" stops at the second '{', and each gives its
    // own problem.
    const std::size_t close = text.find_first_of("}\n{", i + 1);
    if (close == std::string::npos || text[close] != '}') {
      if (close != std::string::npos && text[close] == '{') {
        return at(line) + "a '{' inside a placeholder";
      }
      return at(line) + "a '{' without its '}' on the same line (write {{ for a brace itself)";
    }
    const std::string name = trimmed(text.substr(i + 1, close - i - 1));
    if (name.empty()) return at(line) + "a placeholder without a name";
    flush();
    out.push_back(TemplatePiece{true, name, line});
    i = close + 1;
    literal.line = line;
  }
  flush();
  // On a problem the function returns before this line, so `pieces` keeps whatever the caller
  // passed in.
  pieces = out;
  return {};
}

std::string fillTemplate(const std::vector<TemplatePiece>& pieces,
                         const std::map<std::string, std::string>& values) {
  std::string out;
  for (const TemplatePiece& p : pieces) {
    if (!p.placeholder) {
      out += p.text;
      continue;
    }
    // A name with no value adds nothing. The value is appended as it stands and is never scanned
    // again.
    const auto at = values.find(p.text);
    if (at != values.end()) out += at->second;
  }
  return out;
}

}  // namespace tavro::batch
