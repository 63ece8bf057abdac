#include "cli/CliContext.h"
#include "cli/InvoiceCommand.h"
#include "cli/SettingsCommand.h"

namespace zelvori::cli {

const std::vector<CliCommand>& commands() {
    static const std::vector<CliCommand> all = {
        kSettingsCommand,
        kInvoiceCommand,
    };
    return all;
}

}  // namespace zelvori::cli
