/*
 * Declares the `invoice` command object so that the command list can include it.
 */
#pragma once

#include "cli/CliContext.h"

namespace zelvori::cli {

extern const CliCommand kInvoiceCommand;

}  // namespace zelvori::cli
