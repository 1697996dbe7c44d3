/*
 * Runs xmllint through the shell and reads what it printed back as text or a number. Each command
 * writes its stdout and stderr to files in a fresh TempDir that is not entered, so the working
 * directory stays as it was. Every path and expression passes through quoted, so spaces or shell
 * characters in them reach xmllint as one word.
 */
#include "xml_check.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "test_support.h"

namespace tavro::testing {
namespace {

std::string quoted(const std::string& s) {
  std::string q = "'";
  // Each embedded quote closes the string, adds an escaped quote and reopens it: it's becomes
  // 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs `command` with its stdout and stderr in files of a fresh directory; the exit status.
int runCaptured(const std::string& command, std::string& out, std::string& err) {
  TempDir dir;
  const std::string o = dir.file("out.txt");
  const std::string e = dir.file("err.txt");
  const int raw = std::system((command + " >" + quoted(o) + " 2>" + quoted(e)).c_str());
  out = readFile(o);
  err = readFile(e);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace

std::string xmlProblems(const std::string& path) {
  std::string out, err;
  const int status = runCaptured("xmllint --noout " + quoted(path), out, err);
  // 127 is the shell's status for a command it could not find.
  if (status == 127) return "xmllint cannot be run: install libxml2-utils";
  if (status != 0) return err.empty() ? "xmllint exit status " + std::to_string(status) : err;
  return "";
}

std::string xpath(const std::string& path, const std::string& expression) {
  std::string out, err;
  // The exit status is ignored; a failing expression simply yields empty or partial output.
  runCaptured("xmllint --xpath " + quoted(expression) + " " + quoted(path), out, err);
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

double xpathNumber(const std::string& path, const std::string& expression) {
  const std::string text = xpath(path, expression);
  try {
    std::size_t used = 0;
    const double v = std::stod(text, &used);
    // Trailing text after the number is ignored, so "3abc" gives 3; stod's exceptions for text
    // that is not a number or is out of range give -1.
    return used > 0 ? v : -1.0;
  } catch (...) {
    return -1.0;
  }
}

}  // namespace tavro::testing
