#pragma once

#include <array>
#include <cstdint>

namespace zelvori {

// One hour range of a day: the hours it covers (both inclusive), the seconds
// of a charging pulse and the price of one pulse in the tariff currency.
struct TariffSlot {
    std::uint8_t startHour = 0;
    std::uint8_t endHour = 0;
    double pulseSeconds = 0.0;
    double price = 0.0;

    bool covers(int hour) const { return startHour <= hour && hour <= endHour; }
};

// The one tariff table of the process: 7 day rows (1 = Sunday ... 7 = Saturday)
// of up to 7 slots, the number of records each row's line held, and whether the
// file prices in euro. Rows and slots are numbered from 1 as everywhere else.
class TariffTable {
public:
    static constexpr int kRows = 7;
    static constexpr int kSlots = 7;

    // Null when row or slot lies outside 1..7.
    const TariffSlot* slot(int row, int index) const;
    TariffSlot* slot(int row, int index);

    // How many records the row's line held; may exceed kSlots, readers stop at 7.
    int count(int row) const;
    void setCount(int row, int n);
    // The slots a reader may look at in a row: min(count, 7).
    int usableSlots(int row) const;

    // Zeroes all 49 slots. Row counts stay: a row whose line is missing from
    // the next file keeps the count of the previous one.
    void clearSlots();

    bool euroTariff() const { return euro_; }
    void setEuroTariff(bool euro) { euro_ = euro; }

private:
    std::array<std::array<TariffSlot, kSlots>, kRows> slots_{};
    std::array<int, kRows> counts_{};
    bool euro_ = true;
};

}  // namespace zelvori
