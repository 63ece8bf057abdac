/*
 * Turns the file argument of a command into a parsed tariff with its price table filled. It
 * settles the path first, then reads and parses, and applies the result to the table last; a
 * refusal at the reading step prints its reason and returns nothing.
 */
#include "cli/TariffArgument.h"

#include <ostream>
#include <system_error>

#include "common/DataFile.h"
#include "tariff/TariffLoader.h"

namespace zelvori::cli {

std::optional<TariffArgument> openTariffArgument(CliContext& ctx, std::string_view command,
                                                 std::string_view file,
                                                 const LocalDateTime& readDate) {
    std::filesystem::path path{std::string(file)};
    std::error_code ec;
    // An existing regular file wins over the folder search. A name with a folder part, such as
    // a/b, differs from its own filename and is not searched for. The error code overload keeps a
    // failed lookup from throwing.
    if (!std::filesystem::is_regular_file(path, ec) && !file.empty() && path.filename() == path) {
        if (auto found = findTariffFile(tariffFolders(ctx.folders()), file)) path = *found;
    }
    // Taken after the search, because the currency is decided from the name of the file really
    // opened.
    const std::string name = path.filename().string();
    const TariffFileRead read = file.empty()
                                    ? TariffFileRead{FileRefusal::Missing, {}}
                                    : readTariffFile(path, isEuroTariffName(name), readDate);
    if (read.refusal == FileRefusal::Missing) {
        ctx.err() << "zelvori-cli " << command << ": cannot read tariff file \"" << file
                  << "\" (looked for a path and in";
        const auto folders = tariffFolders(ctx.folders());
        for (std::size_t i = 0; i < folders.size(); ++i) {
            ctx.err() << (i == 0 ? " " : " and ") << folders[i].string();
        }
        ctx.err() << ")\n";
        return std::nullopt;
    }
    if (read.refusal != FileRefusal::None) {
        ctx.err() << "zelvori-cli " << command << ": " << path.string() << " "
                  << refusalText(read.refusal, kTariffFileMaxBytes)
                  << "; only a tariff file is read\n";
        return std::nullopt;
    }
    TariffArgument t;
    t.path = path;
    t.name = name;
    t.parsed = read.parsed;
    applyTariff(t.parsed, t.table);
    return t;
}

}  // namespace zelvori::cli
