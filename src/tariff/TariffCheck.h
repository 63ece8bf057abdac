#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tariff/TariffFile.h"

namespace zelvori {

// "Sunday" ... "Saturday" for day rows 1..7.
std::string_view tariffDayName(int row);

// What a person writing a tariff file wants to hear about: days or hours no
// interval covers, ranges that overlap (the last one wins), pulse lengths of
// 0, records that cover no hour, lines that define nothing, lines with more
// than seven records, text after the seventh line, and every field the
// loader cannot read as written (it reads 0, or only a price's leading number). Empty when the file
// is clean.
std::vector<std::string> checkTariff(const ParsedTariff& tariff);

}  // namespace zelvori
