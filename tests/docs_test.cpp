// The drawings of the user's guide are hand-written SVG: each must be well-formed XML with an
// <svg> root, or a browser shows an error in its place.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace tavro {
namespace {
namespace fs = std::filesystem;

// Letters, digits and '-', '_', ':', '.' make up element and attribute names, so "x1" and "svg:g"
// each read as one name.
bool isNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' ||
         c == '.';
}

/// The first fault of `text` as XML (unbalanced or crossed tags, an unquoted or repeated-quote
/// attribute, a bare '&' or '<'), with its offset; empty when the text is well-formed. `root`
/// receives the name of the first element.
std::string xmlFault(const std::string& text, std::string& root) {
  // Stack of elements opened and not yet closed; an end tag must match its top, so
  // "<svg><g></svg>" fails at "</svg>" because the top is still "g".
  std::vector<std::string> open;
  std::size_t i = 0;
  bool seenRoot = false;
  // The offset reported is i, the position of the '<' or '&' being examined, even when the fault
  // lies further inside the tag.
  auto fault = [&](const std::string& what) { return what + " at offset " + std::to_string(i); };
  // An entity must end with ';' at most 10 characters after the '&' and be one of the five
  // predefined names or a '#' reference; "&amp;" passes, while "a & b" fails because no ';'
  // follows.
  auto entityAt = [&](std::size_t at) {
    const std::size_t end = text.find(';', at);
    if (end == std::string::npos || end - at > 10) return false;
    const std::string name = text.substr(at + 1, end - at - 1);
    return name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos" ||
           (name.size() > 1 && name[0] == '#');
  };
  while (i < text.size()) {
    const char c = text[i];
    if (c == '&') {
      if (!entityAt(i)) return fault("a bare '&'");
      // Only the '&' is stepped over; the entity's remaining characters are then read as plain
      // text.
      ++i;
      continue;
    }
    if (c != '<') {
      ++i;
      continue;
    }
    // Comments and "<?...?>" declarations are skipped whole, and their content is not checked.
    if (text.compare(i, 4, "<!--") == 0) {
      const std::size_t end = text.find("-->", i + 4);
      if (end == std::string::npos) return fault("an unclosed comment");
      i = end + 3;
      continue;
    }
    if (text.compare(i, 2, "<?") == 0) {
      const std::size_t end = text.find("?>", i + 2);
      if (end == std::string::npos) return fault("an unclosed declaration");
      i = end + 2;
      continue;
    }
    const bool closing = i + 1 < text.size() && text[i + 1] == '/';
    std::size_t k = i + (closing ? 2 : 1);
    const std::size_t nameStart = k;
    while (k < text.size() && isNameChar(text[k])) ++k;
    const std::string name = text.substr(nameStart, k - nameStart);
    // A '<' not followed by a name character, as in "1 < 2", has an empty name.
    if (name.empty()) return fault("a bare '<'");
    if (closing) {
      while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k]))) ++k;
      if (k >= text.size() || text[k] != '>') return fault("a malformed end tag");
      // A mismatched end tag is a fault even if that name is open deeper down the stack.
      if (open.empty() || open.back() != name) return fault("</" + name + "> closes nothing open");
      open.pop_back();
      i = k + 1;
      continue;
    }
    // Once the root has closed the stack is empty, so any further start tag, as in
    // "<svg></svg><svg></svg>", is a second root.
    if (open.empty() && seenRoot) return fault("a second root element <" + name + ">");
    if (!seenRoot) root = name;
    seenRoot = true;
    // Attributes: name="value" or name='value', separated by blanks.
    bool selfClosing = false;
    for (;;) {
      while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k]))) ++k;
      if (k >= text.size()) return fault("an unclosed tag <" + name + ">");
      if (text[k] == '>') break;
      // k moves onto the '>' so that i = k + 1 below passes it, and the element is never pushed.
      if (text.compare(k, 2, "/>") == 0) {
        selfClosing = true;
        ++k;
        break;
      }
      const std::size_t attrStart = k;
      while (k < text.size() && isNameChar(text[k])) ++k;
      if (k == attrStart) return fault("a stray character in <" + name + ">");
      // No blank is allowed between an attribute name and '='.
      if (k >= text.size() || text[k] != '=') return fault("an attribute without a value");
      ++k;
      if (k >= text.size() || (text[k] != '"' && text[k] != '\'')) {
        return fault("an unquoted attribute value");
      }
      const char quote = text[k];
      // The value runs to the next matching quote; '&' inside it is not checked, only '<'.
      const std::size_t end = text.find(quote, k + 1);
      if (end == std::string::npos) return fault("an unclosed attribute value");
      if (text.substr(k + 1, end - k - 1).find('<') != std::string::npos) {
        return fault("a '<' in an attribute value");
      }
      k = end + 1;
    }
    if (!selfClosing) open.push_back(name);
    i = k + 1;
  }
  // Only the innermost unclosed element is named.
  if (!open.empty()) return "<" + open.back() + "> is never closed";
  if (!seenRoot) return "no element";
  return "";
}

TEST(Docs, TheCheckerFindsTheFaultsOfBrokenXml) {
  struct Case {
    const char* text;
    bool wellFormed;
  };
  // Only the first two cases are well-formed; each of the others holds one fault.
  const Case cases[] = {
      {"<svg a=\"1\"><g><text>x &amp; y</text></g><line x1='0'/></svg>", true},
      {"<?xml version=\"1.0\"?>\n<!-- a note -->\n<svg></svg>\n", true},
      {"<svg><g></svg></g>", false},
      {"<svg><text>a & b</text></svg>", false},
      {"<svg width=10></svg>", false},
      {"<svg><g></g>", false},
      {"<svg></svg><svg></svg>", false},
      {"<svg><text>1 < 2</text></svg>", false},
  };
  for (const Case& c : cases) {
    std::string root;
    EXPECT_EQ(xmlFault(c.text, root).empty(), c.wellFormed) << c.text;
  }
}

TEST(Docs, EveryDrawingIsWellFormedSvg) {
  int drawings = 0;
  // Only files directly in the docs folder are checked; subfolders are not searched.
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(TAVRO_SOURCE_DIR) / "docs")) {
    if (e.path().extension() != ".svg") continue;
    ++drawings;
    const std::string text = testing::readFile(e.path().string());
    std::string root;
    // Comparing with "" prints the fault text when the check fails.
    EXPECT_EQ(xmlFault(text, root), "") << e.path();
    EXPECT_EQ(root, "svg") << e.path();
    EXPECT_NE(text.find("xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos) << e.path();
    EXPECT_NE(text.find("viewBox=\""), std::string::npos) << e.path();
  }
  // Keeps an empty or missing set of drawings from passing with no checks run.
  EXPECT_GE(drawings, 1);
}

}  // namespace
}  // namespace tavro
