#include "tariff/TariffLoader.h"

#include <system_error>

#include "common/Text.h"
#include "tariff/TariffBinding.h"
#include "tariff/TariffFile.h"

namespace zelvori {

std::filesystem::path tariffFolder(const std::filesystem::path& installDir) {
    return installDir / "Tarife";
}

std::optional<std::filesystem::path> findTariffFile(const std::filesystem::path& folder,
                                                    std::string_view name) {
    if (name.empty()) return std::nullopt;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    for (const auto end = std::filesystem::directory_iterator(); it != end; it.increment(ec)) {
        if (ec) return std::nullopt;
        const std::string entry = it->path().filename().string();
        if (!equalsNoCase(entry, name)) continue;
        std::error_code typeEc;
        if (std::filesystem::is_regular_file(it->path(), typeEc)) return it->path();
    }
    return std::nullopt;
}

std::string missingTariffText(const std::filesystem::path& installDir, std::string_view name) {
    return "Fisierul " + tariffFolder(installDir).string() + "/" + std::string(name) +
           " nu exista!!!";
}

TariffLoadResult load_tariff(TariffTable& table, const std::filesystem::path& installDir,
                             std::string_view name, const LocalDateTime& today) {
    TariffLoadResult r;
    table.clearSlots();
    r.fileName = name.empty() ? std::string(kDefaultTariff) : std::string(name);
    const auto file = findTariffFile(tariffFolder(installDir), r.fileName);
    if (!file) {
        r.error = missingTariffText(installDir, r.fileName);
        return r;
    }
    const TariffFileRead read = readTariffFile(*file, isEuroTariffName(r.fileName), today);
    switch (read.refusal) {
        case FileRefusal::None:
            break;
        case FileRefusal::TooLarge:
            r.error = "Fisierul " + file->string() + " este prea mare pentru un fisier tarif!!!";
            return r;
        case FileRefusal::Unreadable:
            r.error = "Fisierul " + file->string() + " nu poate fi citit!!!";
            return r;
        default:
            // Replaced by something else since the folder was listed.
            r.error = missingTariffText(installDir, r.fileName);
            return r;
    }
    applyTariff(read.parsed, table);
    r.loaded = true;
    return r;
}

}  // namespace zelvori
