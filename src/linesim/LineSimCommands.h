#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace zelvori::linesim {

// The linesim program: "serve" runs the daemon; the other commands act on the
// line from outside, as a second program would.
int runLineSimCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err);

}  // namespace zelvori::linesim
