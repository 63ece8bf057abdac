#pragma once

#include <filesystem>
#include <string_view>

#include "platform/FileTypeAssociations.h"
#include "platform/ProcessLauncher.h"

namespace zelvori {

constexpr std::string_view kNoPdfReaderMessage =
    "Nu aveti instalat Adobe Acrobat Reader.Acest program este necesar pentru a vizualiza "
    "manualul de utilizare al programului!";

// Opens the user manual of the program folder: "citeste.pdf" with the program
// for PDF files, else "citeste.doc" with the program for DOC files.
class ManualOpener {
public:
    enum class Result { Opened, NoManual, StartFailed };

    ManualOpener(FileTypeAssociations& assoc, ProcessLauncher& launcher)
        : assoc_(assoc), launcher_(launcher) {}

    // Without it the manual button tells the user first (and still tries the DOC file).
    bool hasPdfReader() const;
    Result open(const std::filesystem::path& programFolder) const;
    // The first run: only "citeste.pdf", and only when a reader is there.
    Result openPdfOnly(const std::filesystem::path& programFolder) const;

private:
    Result run(std::string_view extension, const std::filesystem::path& file,
               const std::filesystem::path& folder) const;

    FileTypeAssociations& assoc_;
    ProcessLauncher& launcher_;
};

}  // namespace zelvori
