#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelvori {

// The URL that Kestrany asks for a "pingadress" text: blanks around it are
// dropped and an address typed without a scheme ("www.example.ro") is taken as
// http. Empty for an empty text or any scheme other than http and https, which
// never count as reached.
std::optional<std::string> probeUrl(std::string_view pingadress);

// The interval of the periodic probe for a "pingtime" text: its leading number
// of seconds in milliseconds (halves to even) when from 1 to 60, else 1000.
std::int64_t probeIntervalMs(std::string_view pingtime);

}  // namespace zelvori
