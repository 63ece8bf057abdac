/*
 * Finds the program for a file extension step by step: extension to MIME type, type to default
 * application, application to desktop file, file to loaded entry. The first step that yields
 * nothing ends the search with an empty result. The command line and the browser choice are built
 * on that one search.
 */
#include "extras/ProgramLookup.h"

#include "common/CommandLine.h"

namespace zelvori {

std::optional<DesktopEntry> programEntryForExtension(FileTypeAssociations& assoc,
                                                     std::string_view extension) {
    if (extension.empty()) return std::nullopt;
    const std::string mime = assoc.mimeTypeForExtension(extension);
    if (mime.empty()) return std::nullopt;
    const std::string id = assoc.defaultApplication(mime);
    if (id.empty()) return std::nullopt;
    const auto file = DesktopEntry::find(id, assoc.applicationDirs());
    if (!file) return std::nullopt;
    return DesktopEntry::load(*file);
}

std::string programForExtension(FileTypeAssociations& assoc, std::string_view extension) {
    const auto entry = programEntryForExtension(assoc, extension);
    if (!entry) return {};
    const auto words = entry->command();
    return words ? commandline::join(*words) : std::string();
}

std::string browserCommand(FileTypeAssociations& assoc) {
    std::string cmd = programForExtension(assoc, "html");
    // "htm" is also tried when "html" has an entry but no usable command.
    if (cmd.empty()) cmd = programForExtension(assoc, "htm");
    return cmd;
}

}  // namespace zelvori
