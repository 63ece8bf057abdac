#include "cli/CliContext.h"
#include "cli/ProgramsCommand.h"
#include "cli/SettingsCommand.h"

namespace zelvori::cli {

const std::vector<CliCommand>& commands() {
    static const std::vector<CliCommand> all = {
        kSettingsCommand,
        kProgramsCommand,
    };
    return all;
}

}  // namespace zelvori::cli
