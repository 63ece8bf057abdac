// A desktop entry file as the program lookup reads it, and its Exec line
// expanded with and without a file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/DesktopEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto entry = zelvori::DesktopEntry::parse(text, "/usr/share/applications/x.desktop");
    if (!entry) return 0;
    (void)entry->command();
    const auto withFile = entry->commandFor("/home/ana/Facturi/Decembrie 2026.txt");
    // A file given to a command is one argument, never split or dropped.
    if (withFile) {
        bool found = false;
        for (const std::string& arg : *withFile)
            if (arg.find("/home/ana/Facturi/Decembrie 2026.txt") != std::string::npos) found = true;
        if (!found) __builtin_trap();
    }
    return 0;
}
