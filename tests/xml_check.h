// Reading the pages the command writes as XML, through xmllint (Debian's libxml2-utils): whether
// a file is well-formed, and the values of XPath expressions over it.
#pragma once

#include <string>

namespace tavro::testing {

/// Empty when `path` is well-formed XML, else xmllint's complaint (or that it cannot run).
std::string xmlProblems(const std::string& path);

/// The result of XPath `expression` over the XML file `path`, as xmllint prints it without its
/// last newline ("" for an empty node set). Elements of the XHTML namespace are matched with
/// local-name().
std::string xpath(const std::string& path, const std::string& expression);

/// `xpath` of a count() or number() expression as a number; -1 when it is not one.
double xpathNumber(const std::string& path, const std::string& expression);

}  // namespace tavro::testing
