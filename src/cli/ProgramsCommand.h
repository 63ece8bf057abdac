/*
 * Gives other sources access to the entry of the programs command.
 */
#pragma once

#include "cli/CliContext.h"

namespace zelvori::cli {

extern const CliCommand kProgramsCommand;

}  // namespace zelvori::cli
