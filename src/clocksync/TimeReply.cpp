/*
 * Converts a time server's four-byte reply into the second to set, correcting it for half the
 * measured round trip.
 */
#include "clocksync/TimeReply.h"

namespace zelvori::time_reply {

std::optional<std::int64_t> decode(std::string_view bytes) {
    if (bytes.size() != 4) return std::nullopt;
    std::int64_t since1900 = 0;
    // The unsigned cast stops bytes from 128 up counting as negative.
    for (char c : bytes) since1900 = since1900 * 256 + static_cast<unsigned char>(c);
    // A count of 0 thus becomes 4294967296, which gives 2085978496 seconds since 1970.
    if (since1900 < kEraPivot) since1900 += std::int64_t{1} << 32;
    return since1900 - kSeconds1900To1970;
}

std::int64_t halfRoundTripSeconds(std::int64_t elapsedMs) {
    if (elapsedMs <= 0) return 0;
    // elapsed / 2 s = elapsedMs / 2000 exactly; integer arithmetic keeps the
    // halves exact where floating point would not.
    const std::int64_t whole = elapsedMs / 2000;
    const std::int64_t rest = elapsedMs % 2000;
    if (rest > 1000) return whole + 1;
    if (rest < 1000) return whole;
    // An exact half goes to the even neighbour: 5000 ms has whole 2 and stays 2.
    return whole % 2 == 0 ? whole : whole + 1;
}

std::optional<std::int64_t> timeToSet(std::string_view bytes, std::int64_t elapsedMs) {
    const auto t = decode(bytes);
    if (!t) return std::nullopt;
    return *t + halfRoundTripSeconds(elapsedMs);
}

}  // namespace zelvori::time_reply
