/*
 * Gathers the command objects of the other files into one list.
 */
#include "cli/CliContext.h"
#include "cli/InvoiceCommand.h"
#include "cli/LineCommand.h"
#include "cli/PriceCommand.h"
#include "cli/ProgramsCommand.h"
#include "cli/SettingsCommand.h"
#include "cli/TariffCommand.h"

namespace zelvori::cli {

const std::vector<CliCommand>& commands() {
    // Copied on the first call, which must come after static initialisation, once every command
    // object is built.
    static const std::vector<CliCommand> all = {
        kSettingsCommand, kTariffCommand,   kPriceCommand,
        kInvoiceCommand,  kProgramsCommand, kLineCommand,
    };
    return all;
}

}  // namespace zelvori::cli
