#include "prober/ProbeAddress.h"

#include <cmath>

#include "common/Text.h"

namespace zelvori {

std::optional<std::string> probeUrl(std::string_view pingadress) {
    const std::string_view text = trim(pingadress);
    if (text.empty()) return std::nullopt;
    // Blanks or control characters inside are no part of an address.
    for (char c : text) {
        if (static_cast<unsigned char>(c) <= ' ') return std::nullopt;
    }
    const std::size_t sep = text.find("://");
    if (sep == std::string_view::npos) return "http://" + std::string(text);
    const std::string_view scheme = text.substr(0, sep);
    if (!equalsNoCase(scheme, "http") && !equalsNoCase(scheme, "https")) return std::nullopt;
    if (sep + 3 >= text.size()) return std::nullopt;
    return std::string(text);
}

std::int64_t probeIntervalMs(std::string_view pingtime) {
    const double v = Val(pingtime);
    if (!(v >= 1.0 && v <= 60.0)) return 1000;
    // nearbyint rounds in the default mode: to nearest, halves to even.
    return static_cast<std::int64_t>(std::nearbyint(v * 1000.0));
}

}  // namespace zelvori
