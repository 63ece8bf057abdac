#include "cli/TariffArgument.h"

#include <fstream>
#include <ostream>
#include <system_error>

#include "tariff/TariffLoader.h"

namespace zelvori::cli {

std::optional<TariffArgument> openTariffArgument(CliContext& ctx, std::string_view command,
                                                 std::string_view file,
                                                 const LocalDateTime& readDate) {
    std::filesystem::path path{std::string(file)};
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) && !file.empty() && path.filename() == path) {
        if (auto found = findTariffFile(tariffFolder(ctx.home()), file)) path = *found;
    }
    if (std::filesystem::is_directory(path, ec)) {
        ctx.err() << "zelvori-cli " << command << ": " << path.string() << " is a folder\n";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (file.empty() || !in) {
        ctx.err() << "zelvori-cli " << command << ": cannot read tariff file \"" << file
                  << "\" (looked for a path and in " << tariffFolder(ctx.home()).string() << ")\n";
        return std::nullopt;
    }
    TariffArgument t;
    t.path = path;
    t.name = path.filename().string();
    t.parsed = parseTariff(in, isEuroTariffName(t.name), readDate);
    applyTariff(t.parsed, t.table);
    return t;
}

}  // namespace zelvori::cli
