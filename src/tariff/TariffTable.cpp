#include "tariff/TariffTable.h"

#include <algorithm>
#include <utility>

namespace zelvori {

const TariffSlot* TariffTable::slot(int row, int index) const {
    if (row < 1 || row > kRows || index < 1 || index > kSlots) return nullptr;
    return &slots_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(index - 1)];
}

TariffSlot* TariffTable::slot(int row, int index) {
    return const_cast<TariffSlot*>(std::as_const(*this).slot(row, index));
}

int TariffTable::count(int row) const {
    if (row < 1 || row > kRows) return 0;
    return counts_[static_cast<std::size_t>(row - 1)];
}

void TariffTable::setCount(int row, int n) {
    if (row < 1 || row > kRows) return;
    counts_[static_cast<std::size_t>(row - 1)] = std::max(n, 0);
}

int TariffTable::usableSlots(int row) const {
    return std::min(count(row), kSlots);
}

void TariffTable::clearSlots() {
    for (auto& row : slots_) row.fill(TariffSlot{});
}

}  // namespace zelvori
