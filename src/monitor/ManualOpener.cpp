/*
 * Picks the manual file in the program folder and starts the program associated with its type. The
 * two open methods only choose the file; run looks up the program, builds its command line and
 * starts it. NoManual therefore means that no suitable file was found, and StartFailed that one of
 * the steps in run did not succeed.
 */
#include "monitor/ManualOpener.h"

#include <system_error>

#include "extras/ProgramLookup.h"

namespace zelvori {

ManualOpener::Result ManualOpener::run(std::string_view extension,
                                       const std::filesystem::path& file,
                                       const std::filesystem::path& folder) const {
    const auto reader = programEntryForExtension(assoc_, extension);
    if (!reader) return Result::StartFailed;
    const auto argv = reader->commandFor(file.string());
    if (!argv) return Result::StartFailed;
    return launcher_.start(*argv, folder).started ? Result::Opened : Result::StartFailed;
}

bool ManualOpener::hasPdfReader() const {
    return !programForExtension(assoc_, "pdf").empty();
}

ManualOpener::Result ManualOpener::open(const std::filesystem::path& folder) const {
    std::error_code ec;
    const auto pdf = folder / "citeste.pdf";
    // An existing PDF settles the choice: if its program does not start, the DOC file is not
    // tried. With the error code, a failed lookup counts as an absent file instead of throwing.
    if (std::filesystem::exists(pdf, ec)) return run("pdf", pdf, folder);
    const auto doc = folder / "citeste.doc";
    if (std::filesystem::exists(doc, ec)) return run("doc", doc, folder);
    return Result::NoManual;
}

ManualOpener::Result ManualOpener::openPdfOnly(const std::filesystem::path& folder) const {
    std::error_code ec;
    const auto pdf = folder / "citeste.pdf";
    // There is no fallback to the DOC file here. A PDF without a program to open it ends as
    // StartFailed, through run.
    if (!std::filesystem::exists(pdf, ec)) return Result::NoManual;
    return run("pdf", pdf, folder);
}

}  // namespace zelvori
