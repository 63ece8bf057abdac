#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelvori {

// The argument vector of a desktop entry's command line with one file to open.
// Quoting follows the desktop entry rules; the field codes %f %F %u %U take the
// file, the deprecated and unknown ones are dropped, "%%" is a percent sign.
// When the line has no file field the file is appended. Empty when the line
// holds no program.
std::vector<std::string> execArgv(std::string_view commandLine, const std::string& file);

}  // namespace zelvori
