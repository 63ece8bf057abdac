/*
 * Collects session records from invoice files. Each line must pass isSessionLine and then the
 * optional keep before it is added; records already held stay, so several files can be read in
 * turn.
 */
#include "tariff/SessionStore.h"

#include "tariff/InvoiceFiles.h"

namespace zelvori {

void SessionStore::addLine(std::string_view line, int billingYear) {
    records_.push_back(load_element(line, billingYear));
}

bool SessionStore::readFile(const std::filesystem::path& file, int billingYear,
                            const std::function<bool(std::string_view)>& keep) {
    return forEachLine(file, [&](std::string_view line) {
        if (!isSessionLine(line)) return;
        if (keep && !keep(line)) return;
        addLine(line, billingYear);
    });
}

}  // namespace zelvori
