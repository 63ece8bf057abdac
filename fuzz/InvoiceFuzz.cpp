// A month's invoice text, line by line, through the line reader and the
// month's listing as the invoice window and the terminal show it. Nothing may
// fail, and the listing's totals must stay numbers.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "billing/InvoiceListing.h"
#include "invoice/InvoiceFiles.h"
#include "invoice/SessionRecord.h"
#include "invoice/SessionStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    zelvori::SessionStore store;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        (void)zelvori::load_element(line, 2026);
        if (zelvori::isSessionLine(line)) store.addLine(line, 2026);
        at = end + 1;
    }
    const zelvori::InvoiceListing listing = zelvori::monthListing(store, 4.9, "Decembrie 2026");
    if (!std::isfinite(listing.euroTotal) || !std::isfinite(listing.leiTotal)) __builtin_trap();
    if (listing.rows.size() != store.count()) __builtin_trap();
    return 0;
}
