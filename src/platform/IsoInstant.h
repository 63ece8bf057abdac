#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/TimeZone.h"

namespace zelvori {

// An ISO 8601 date and time with its UTC offset, "2026-10-25T03:15:00+03:00"
// ("Z" for UTC, the offset also as "+0300", the seconds optional): the one
// way to name either pass of the hour repeated when summer time ends. The
// real instant in milliseconds since 1970 UTC; empty when the text is not
// such a time, has no offset, or its year lies outside the program's years.
std::optional<std::int64_t> parseIsoInstant(std::string_view text);

// The same form for an instant as it reads in a zone.
std::string isoInstantText(const TimeZone& zone, std::int64_t utcMs);

}  // namespace zelvori
