#include "monitor/ManualOpener.h"

#include <system_error>

#include "platform/ExecLine.h"

namespace zelvori {

ManualOpener::Result ManualOpener::run(std::string_view extension,
                                       const std::filesystem::path& file,
                                       const std::filesystem::path& folder) const {
    const std::string command = lookup_.commandFor(extension);
    if (command.empty()) return Result::StartFailed;
    const auto argv = execArgv(command, file.string());
    return starter_.start(argv, folder) ? Result::Opened : Result::StartFailed;
}

ManualOpener::Result ManualOpener::open(const std::filesystem::path& folder) const {
    std::error_code ec;
    const auto pdf = folder / "citeste.pdf";
    if (std::filesystem::exists(pdf, ec)) return run("pdf", pdf, folder);
    const auto doc = folder / "citeste.doc";
    if (std::filesystem::exists(doc, ec)) return run("doc", doc, folder);
    return Result::NoManual;
}

ManualOpener::Result ManualOpener::openPdfOnly(const std::filesystem::path& folder) const {
    std::error_code ec;
    const auto pdf = folder / "citeste.pdf";
    if (!std::filesystem::exists(pdf, ec)) return Result::NoManual;
    return run("pdf", pdf, folder);
}

}  // namespace zelvori
