#include "tariff/TariffLoader.h"

#include <algorithm>
#include <system_error>

#include "common/Text.h"
#include "tariff/TariffBinding.h"
#include "tariff/TariffFile.h"

namespace zelvori {

std::filesystem::path tariffFolder(const std::filesystem::path& installDir) {
    return installDir / "Tarife";
}

std::vector<std::filesystem::path> tariffFolders(const ProgramFolders& folders) {
    std::vector<std::filesystem::path> out{tariffFolder(folders.user)};
    if (!folders.shared()) out.push_back(tariffFolder(folders.installed));
    return out;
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

std::optional<std::filesystem::path> findTariffFile(
    const std::vector<std::filesystem::path>& folders, std::string_view name) {
    for (const auto& folder : folders) {
        if (auto found = findTariffFile(folder, name)) return found;
    }
    return std::nullopt;
}

std::vector<std::string> tariffFileNames(const std::vector<std::filesystem::path>& folders) {
    std::vector<std::string> names;
    for (const auto& folder : folders) {
        std::error_code ec;
        std::filesystem::directory_iterator it(folder, ec);
        for (const auto end = std::filesystem::directory_iterator(); !ec && it != end;
             it.increment(ec)) {
            std::error_code typeEc;
            if (!std::filesystem::is_regular_file(it->path(), typeEc)) continue;
            const std::string name = it->path().filename().string();
            const bool hidden = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
                return equalsNoCase(n, name);
            });
            if (!hidden) names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::filesystem::path> editableTariffFile(const ProgramFolders& folders,
                                                        std::string_view name, std::string& error) {
    const auto found = findTariffFile(tariffFolders(folders), name);
    if (!found) {
        error = missingTariffText(folders, name);
        return std::nullopt;
    }
    const std::filesystem::path own = tariffFolder(folders.user);
    if (found->parent_path() == own) return found;
    std::error_code ec;
    std::filesystem::create_directories(own, ec);
    const std::filesystem::path copy = own / found->filename();
    if (!std::filesystem::copy_file(*found, copy, ec)) {
        error = "Fisierul " + copy.string() + " nu poate fi creat!!!";
        return std::nullopt;
    }
    // The delivered file may be read-only; the user's copy is his to change.
    std::filesystem::permissions(copy, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ec);
    return copy;
}

std::string missingTariffText(const ProgramFolders& folders, std::string_view name) {
    return "Fisierul " + tariffFolder(folders.user).string() + "/" + std::string(name) +
           " nu exista!!!";
}

TariffLoadResult load_tariff(TariffTable& table, const ProgramFolders& folders,
                             std::string_view name, const LocalDateTime& today) {
    TariffLoadResult r;
    table.clearSlots();
    r.fileName = name.empty() ? std::string(kDefaultTariff) : std::string(name);
    const auto file = findTariffFile(tariffFolders(folders), r.fileName);
    if (!file) {
        r.error = missingTariffText(folders, r.fileName);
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
            r.error = missingTariffText(folders, r.fileName);
            return r;
    }
    applyTariff(read.parsed, table);
    r.loaded = true;
    return r;
}

}  // namespace zelvori
