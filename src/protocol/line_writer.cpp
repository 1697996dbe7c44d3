/*
 * Composes report rows piece by piece: each writer formats one field into a shared thread-local
 * scratch string and appends it to the channel, and a row ends with endLine. appendReal decides
 * between a fixed and an exponent layout from the size of the value, and writeRealLine strings
 * these pieces into a whole line of reals.
 */
#include "protocol/line_writer.h"

#include <cmath>
#include <string>

#include "io/channels.h"
#include "io/record_layout.h"

namespace tavro {
namespace {

// One scratch line reused by every piece, so composing a row allocates nothing.
std::string& scratch() {
  thread_local std::string text;
  // Cleared on every call, so each piece starts empty; a piece must reach the channel before the
  // next writer asks for the scratch string again.
  text.clear();
  return text;
}

void appendTextField(int channel, int width, std::string_view text, bool padded) {
  std::string& out = scratch();
  // Padded fields take one blank on each side, so writeText10 fills 12 columns and writeText6
  // fills 8.
  if (padded) out.push_back(' ');
  appendText(out, width, text);
  if (padded) out.push_back(' ');
  channelAppend(channel, out);
}

}  // namespace

void appendReal(std::string& out, int width, int digits, double value) {
  const double magnitude = std::fabs(value);
  // Zero, NaN and magnitudes below 1e-50 all print as a fixed zero with `digits` decimals.
  if (value == 0.0 || std::isnan(value) || magnitude < 1.0E-50) {
    appendFixed(out, width, digits, 0.0);
    return;
  }
  const double lower = std::pow(10.0, 3 - digits);
  const double upper = std::pow(10.0, digits);
  // With digits = 5 the fixed range is 0.01 < |v| < 100000; anything at or beyond either bound
  // goes to the exponent form.
  if (magnitude <= lower || magnitude >= upper) {
    appendExponent(out, width, digits, 1, value);
    return;
  }
  // The decimal exponent: the integer part of log10|v| truncated toward zero, one less when
  // that part is negative (k = 0 for 0.1 < |v| < 10, k = -2 for 0.01 < |v| < 0.1).
  int k = static_cast<int>(std::log10(magnitude));
  if (k < 0) k -= 1;
  // For 123.4 with digits = 5, k = 2 gives 3 decimals; with digits = 6, 0.005 gives k = −3 and 9
  // decimals, which exceeds digits + 2 and falls back to the exponent form.
  const int decimals = digits - k;
  if (decimals > digits + 2) {
    appendExponent(out, width, digits, 1, value);
    return;
  }
  appendFixed(out, width, decimals, value);
}

void writeBlanks(int channel, int n) {
  // A zero or negative count writes nothing.
  if (n <= 0) return;
  std::string& out = scratch();
  out.append(static_cast<std::size_t>(n), ' ');
  channelAppend(channel, out);
}

void writeInteger(int channel, int width, long long value) {
  std::string& out = scratch();
  appendInteger(out, width, 0, value);
  channelAppend(channel, out);
}

void writeReal(int channel, int width, int digits, double value) {
  std::string& out = scratch();
  appendReal(out, width, digits, value);
  channelAppend(channel, out);
}

void writeText10(int channel, std::string_view text) { appendTextField(channel, 10, text, true); }
void writeText6(int channel, std::string_view text) { appendTextField(channel, 6, text, true); }
void writeText1(int channel, std::string_view text) { appendTextField(channel, 1, text, false); }
void writeText2(int channel, std::string_view text) { appendTextField(channel, 2, text, false); }
void writeText3(int channel, std::string_view text) { appendTextField(channel, 3, text, false); }

// Every line ends with a blank before the newline.
void endLine(int channel) { channelAppend(channel, " \n"); }

void writeRealLine(int channel, int lead, int width, int digits, const double* v, int count,
                   int trailing) {
  // The result is lead blanks, then each value followed by `trailing` blanks, then the line end;
  // with a count of 0 only the lead blanks and the line end are written.
  writeBlanks(channel, lead);
  for (int i = 0; i < count; ++i) {
    writeReal(channel, width, digits, v[i]);
    writeBlanks(channel, trailing);
  }
  endLine(channel);
}

}  // namespace tavro
