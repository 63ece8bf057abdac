#include "invoice/SessionStore.h"

#include <sys/mman.h>

#include <cstdint>
#include <system_error>

#include "invoice/InvoiceFiles.h"

namespace zelvori {

void SessionStore::askForLargePages() {
    // A long month's records take tens of megabytes of new memory; touched
    // 4 KiB at a time, each page costs the kernel a fault, more than reading
    // the line that fills it. Large pages take a few hundred faults instead.
    // Only advice: where the system has none to give, nothing changes.
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    auto begin = reinterpret_cast<std::uintptr_t>(records_.data() + records_.size());
    const auto end =
        reinterpret_cast<std::uintptr_t>(records_.data() + records_.capacity()) & ~(kLargePage - 1);
    begin = (begin + kLargePage - 1) & ~(kLargePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void SessionStore::addLine(std::string_view line, int billingYear) {
    readSessionLine(records_.emplace_back(), line, billingYear);
}

bool SessionStore::readFile(const std::filesystem::path& file, int billingYear,
                            const std::function<bool(std::string_view)>& keep) {
    // A session line is about 90 bytes; room for the whole file up front saves
    // moving every record again each time the store grows.
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && size / 64 < 10'000'000) {
        records_.reserve(records_.size() + size / 64);
        askForLargePages();
    }
    return forEachLine(file, [&](std::string_view line) {
        if (!isSessionLine(line)) return;
        if (keep && !keep(line)) return;
        addLine(line, billingYear);
    });
}

}  // namespace zelvori
