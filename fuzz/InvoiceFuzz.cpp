// A month's invoice text, line by line, through the line reader and the
// month's listing as the invoice window and the terminal show it, and through
// the repricing on a tariff of a pulse a minute. Nothing may fail, the
// listing's totals must stay numbers, and every session line is either
// priced again or set apart. Each line is also taken for an account's name:
// what the writer writes with it, the reader must read back.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "billing/InvoiceListing.h"
#include "billing/Repricing.h"
#include "common/Text.h"
#include "invoice/InvoiceFiles.h"
#include "invoice/InvoiceLine.h"
#include "invoice/SessionRecord.h"
#include "invoice/SessionStore.h"

namespace {

// A name the line keeps as it is: no control characters (they become blanks),
// no blanks at its ends (trimmed, as old lines need), and not ending in the
// words the writer puts after a name.
bool keptWhole(std::string_view name) {
    return zelvori::oneLine(name) == name && zelvori::trim(name) == name &&
           !name.ends_with("(deconectarea automata)") && !name.ends_with("S-a blocat");
}

void readsBackTheName(std::string_view name) {
    using zelvori::SessionEnding;
    if (!keptWhole(name)) return;
    for (const SessionEnding ending :
         {SessionEnding::UserOrLine, SessionEnding::Program, SessionEnding::Recovered}) {
        const std::string line = zelvori::composeInvoiceLine(
            "05.04.2005 19:00:02", "05.04.2005 19:09:31", "00:09:29", 0.139, true,
            zelvori::invoiceTail(ending, true, name, 52000));
        const zelvori::SessionRecord r = zelvori::load_element(line, 2005);
        if (r.account != name || r.speed != 52000 || r.currency != "eur") __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    zelvori::SessionStore store;
    zelvori::RepricingMonth month;
    const zelvori::FixedOffsetZone zone(2 * 3600 * 1000);
    int number = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        (void)zelvori::load_element(line, 2026);
        readsBackTheName(line);
        if (zelvori::isSessionLine(line)) store.addLine(line, 2026);
        zelvori::addRepricingLine(month, line, ++number, zone);
        at = end + 1;
    }
    const zelvori::InvoiceListing listing = zelvori::monthListing(store, 4.9, "Decembrie 2026");
    if (!std::isfinite(listing.euroTotal) || !std::isfinite(listing.leiTotal)) __builtin_trap();
    if (listing.rows.size() != store.count()) __builtin_trap();
    if (month.sessions.size() + month.setApart.size() != store.count()) __builtin_trap();
    zelvori::NamedTariff minute{"$minute.txt", {}};
    for (int row = 1; row <= zelvori::TariffTable::kRows; ++row) {
        *minute.table.slot(row, 1) = {0, 23, 60, 0.01};
        minute.table.setCount(row, 1);
    }
    const auto c = zelvori::compareTariffs(month, {minute}, zone, 4.9);
    if (!std::isfinite(c.tariffs[0].total) || c.tariffs[0].total < 0) __builtin_trap();
    return 0;
}
