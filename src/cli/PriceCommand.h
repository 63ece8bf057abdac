/*
 * Gives other sources access to the entry of the price command.
 */
#pragma once

#include "cli/CliContext.h"

namespace zelvori::cli {

extern const CliCommand kPriceCommand;

}  // namespace zelvori::cli
