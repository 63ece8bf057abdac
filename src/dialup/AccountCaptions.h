#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "billing/InvoiceOpening.h"
#include "tariff/AmountText.h"
#include "values/DisplayFigures.h"

namespace zelvori {

// The caption of `tarif`: the price in force and its pulse, such as
// " 0.0139 € la 1 min" or " 60 lei la 1 min".
std::string tarifCaption(const TariffSlotInfo& slot, const AmountStyle& style);

// The caption of `infknt`: " " + name, then the month's amount and time for
// the account, spaced so that short names and figures line up (and a long name still
// leaves two blanks before each figure). Without
// totals (no invoice file for the month) the name alone.
std::string infkntCaption(std::string_view account, const std::optional<AccountMonthTotals>& totals,
                          const AmountStyle& style);

}  // namespace zelvori
