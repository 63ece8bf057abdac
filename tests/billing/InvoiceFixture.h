#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "invoice/InvoiceLine.h"

namespace zelvori::test {

// A session line as the session log writes it.
inline std::string sessionLine(const std::string& start, const std::string& duration,
                               const std::string& amount, const std::string& currency,
                               const std::string& account = {},
                               const std::string& speed = "52000") {
    std::string line = start + "-->" + start.substr(0, 10) + " 23:59:59   |" + duration + " >> " +
                       amount + " " + currency;
    if (!account.empty()) line += "       folosind " + account + " %" + speed;
    return line;
}

// A month file: the header, the lines, and optionally the closing summary.
inline void writeMonthFile(const std::filesystem::path& folder, const std::string& name,
                           const std::vector<std::string>& lines, bool closed = false) {
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out << invoiceHeader(name);
    for (const auto& l : lines) out << l << "\r\n";
    if (closed) out << summaryBlock(leiSummaryLine({}, "0:00:00"));
}

}  // namespace zelvori::test
