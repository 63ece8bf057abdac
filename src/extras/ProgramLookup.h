#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/DesktopEntry.h"
#include "platform/FileTypeAssociations.h"

namespace zelvori {

// The desktop entry of the program that opens files of an extension ("pdf",
// no dot); empty when the type, its default application or that
// application's desktop file is unknown.
std::optional<DesktopEntry> programEntryForExtension(FileTypeAssociations& assoc,
                                                     std::string_view extension);

// The program that opens files of an extension, as a command line that
// commandline::split turns into its argument vector, with no file or URL in
// it. Empty when there is none or its command names no program.
std::string programForExtension(FileTypeAssociations& assoc, std::string_view extension);

// The browser for "explorerpath": the program for "html", else the one for "htm".
std::string browserCommand(FileTypeAssociations& assoc);

}  // namespace zelvori
