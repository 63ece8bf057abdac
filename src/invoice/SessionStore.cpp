#include "invoice/SessionStore.h"

#include <system_error>

#include "invoice/InvoiceFiles.h"

namespace zelvori {

void SessionStore::addLine(std::string_view line, int billingYear) {
    readSessionLine(records_.emplace_back(), line, billingYear);
}

bool SessionStore::readFile(const std::filesystem::path& file, int billingYear,
                            const std::function<bool(std::string_view)>& keep) {
    // A session line is about 90 bytes; room for the whole file up front saves
    // moving every record again each time the store grows.
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && size / 64 < 10'000'000) records_.reserve(records_.size() + size / 64);
    return forEachLine(file, [&](std::string_view line) {
        if (!isSessionLine(line)) return;
        if (keep && !keep(line)) return;
        addLine(line, billingYear);
    });
}

}  // namespace zelvori
