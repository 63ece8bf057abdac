#include "extras/ProgramLookup.h"

#include "extras/CommandLine.h"
#include "extras/DesktopEntry.h"

namespace zelvori {

std::string programForExtension(FileTypeAssociations& assoc, std::string_view extension) {
    if (extension.empty()) return {};
    const std::string mime = assoc.mimeTypeForExtension(extension);
    if (mime.empty()) return {};
    const std::string id = assoc.defaultApplication(mime);
    if (id.empty()) return {};
    const auto file = DesktopEntry::find(id, assoc.applicationDirs());
    if (!file) return {};
    const auto entry = DesktopEntry::load(*file);
    if (!entry) return {};
    const auto words = entry->command();
    return words ? commandline::join(*words) : std::string();
}

std::string browserCommand(FileTypeAssociations& assoc) {
    std::string cmd = programForExtension(assoc, "html");
    if (cmd.empty()) cmd = programForExtension(assoc, "htm");
    return cmd;
}

}  // namespace zelvori
