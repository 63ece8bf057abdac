#pragma once

#include <string>
#include <vector>

#include "cli/CliContext.h"

namespace zelvori::cli {

// `invoice forecast`: what the running billing month will have cost at its
// end. args are those after the word "forecast".
int invoiceForecast(CliContext& ctx, const std::vector<std::string>& args);

}  // namespace zelvori::cli
