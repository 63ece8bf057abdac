#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zelvori {

// The TIME protocol's reply (RFC 868): four bytes, most significant first,
// counting seconds since 1900-01-01 00:00:00 UTC.
namespace time_reply {

constexpr std::uint32_t kSeconds1900To1970 = 2208988800u;
// 1990-01-01 00:00:00 UTC. The 32-bit count wraps on 2036-02-07 06:28:16; a
// value that would lie before this pivot belongs to the next era, so one
// reading covers 1990 to 2126. No time server's clock predates 1990.
constexpr std::uint32_t kEraPivot = 2840140800u;

// Seconds since 1970 (UTC) that the reply names; empty unless it is exactly 4 bytes.
std::optional<std::int64_t> decode(std::string_view bytes);

// Half of the elapsed time in whole seconds, rounded to nearest with halves to
// the even neighbour (1000 ms -> 0, 3000 ms -> 2). Negative input counts as 0.
std::int64_t halfRoundTripSeconds(std::int64_t elapsedMs);

// The UTC time to set: the reply plus the rounded half round trip.
std::optional<std::int64_t> timeToSet(std::string_view bytes, std::int64_t elapsedMs);

}  // namespace time_reply
}  // namespace zelvori
