/*
 * Declares the tariff entry; its help text and handler stay private to the source.
 */
#pragma once

#include "cli/CliContext.h"

namespace zelvori::cli {

extern const CliCommand kTariffCommand;

}  // namespace zelvori::cli
