// The template of a parametric study: an input data file with {name} placeholders that each
// row of a table fills. `{{` and `}}` stand for a brace itself; blanks around a name inside the
// braces are allowed and ignored; a placeholder does not span lines. A value is copied into
// the text as it stands: nothing in it is read or evaluated.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tavro::batch {

/// A piece of a template: literal text, or a placeholder with its name.
struct TemplatePiece {
  bool placeholder = false;
  std::string text;  // the literal text, or the name
  int line = 0;      // where the piece starts, from 1
};

/// Splits a template into pieces. Returns an empty text, or the first problem as "line N: ...":
/// a '{' without its '}' on the same line, a '}' without its '{', an empty name, or a name
/// that holds a '{'.
std::string parseTemplate(const std::string& text, std::vector<TemplatePiece>& pieces);

/// The text with every placeholder replaced by its value; a name without a value is left as
/// an empty text (the caller checks every name first).
std::string fillTemplate(const std::vector<TemplatePiece>& pieces,
                         const std::map<std::string, std::string>& values);

}  // namespace tavro::batch
