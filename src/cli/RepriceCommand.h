#pragma once

#include <string>
#include <vector>

#include "cli/CliContext.h"

namespace zelvori::cli {

// "invoice reprice": a month file's sessions priced again on other tariffs.
// args are those after the word "reprice".
int repriceInvoice(CliContext& ctx, const std::vector<std::string>& args);

}  // namespace zelvori::cli
