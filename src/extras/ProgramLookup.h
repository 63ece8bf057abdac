#pragma once

#include <string>
#include <string_view>

#include "platform/FileTypeAssociations.h"

namespace zelvori {

// The program that opens files of an extension ("html", no dot), as a command
// line that commandline::split turns into its argument vector, with no file or
// URL in it. Empty when the type, its default application or that
// application's command is unknown.
std::string programForExtension(FileTypeAssociations& assoc, std::string_view extension);

// The browser for "explorerpath": the program for "html", else the one for "htm".
std::string browserCommand(FileTypeAssociations& assoc);

}  // namespace zelvori
