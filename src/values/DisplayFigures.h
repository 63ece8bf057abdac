#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zelvori {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

// A label's look: its caption, fore colour and tool tip.
struct LabelLook {
    std::string text;
    Rgb color;
    std::string toolTip;
};

// The price in force: the current slot of the tariff table.
struct TariffSlotInfo {
    double price = 0.0;  // per pulse, in the tariff currency
    int pulseSeconds = 60;
};

// Everything the figures of the strip are made from. Day and month totals come
// from the settings; the session's figures from the session side.
struct DisplayFigures {
    bool euroTariff = true;
    double rate = 0.0;  // lei per euro
    double sessionSum = 0.0;
    std::string sessionTimeText = "00:00:00";  // h:mm:ss
    double todaySum = 0.0;
    std::string todayTimeText = "00:00:00";
    double monthEuroSum = 0.0;
    double monthLeiSum = 0.0;
    bool lineConnected = false;
    bool sessionRunning = false;
    std::optional<TariffSlotInfo> slot;
    double connectionSpeed = 0.0;  // bits per second
    std::string accountName;
};

}  // namespace zelvori
