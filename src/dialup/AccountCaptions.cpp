#include "dialup/AccountCaptions.h"

#include <algorithm>

#include "common/Text.h"

namespace zelvori {
namespace {

// Characters, not bytes: "€" and Romanian letters count once.
int characters(std::string_view s) {
    int n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

}  // namespace

std::string tarifCaption(const TariffSlotInfo& slot, const AmountStyle& style) {
    return " " + amountText(slot.price, style) + " la " + pulseText(slot.pulseSeconds);
}

std::string infkntCaption(std::string_view account, const std::optional<AccountMonthTotals>& totals,
                          const AmountStyle& style) {
    std::string caption = " " + std::string(account);
    if (!totals) return caption;
    // The totals are of euro-priced sessions only, so they are converted to
    // lei whenever the display is in lei, whatever tariff is loaded now.
    const std::string inLei = leiWithVatNumber(totals->amount, style.rate);
    const bool euro = !style.inLei();
    const std::string amount = euro ? totals->amountText : inLei;
    const int l = euro ? characters(amount) + 3 : characters(inLei) + 4;
    // A long name would leave no padding and run into the amount: two blanks
    // at least keep the three apart.
    const int n = std::max(1, (31 - (characters(account) + l + characters(totals->time))) / 2);
    const std::string pad = fillerBlanks(n);
    caption += pad + amount + (euro ? " €" : " lei") + pad + totals->time;
    return caption;
}

}  // namespace zelvori
