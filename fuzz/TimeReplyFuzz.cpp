// A TIME server's reply, whatever arrives: only exactly four bytes name a
// time, and the time to set never comes before the time the reply names.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "clocksync/TimeReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace tr = zelvori::time_reply;
    if (size < 2) return 0;
    const std::int64_t elapsedMs = (std::int64_t{data[0]} << 8 | data[1]) * 37 - 1000;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    const auto named = tr::decode(bytes);
    if (named.has_value() != (bytes.size() == 4)) __builtin_trap();
    const auto toSet = tr::timeToSet(bytes, elapsedMs);
    if (toSet && named && *toSet < *named) __builtin_trap();
    (void)tr::halfRoundTripSeconds(elapsedMs);
    return 0;
}
