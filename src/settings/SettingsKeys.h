#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zelvori {

// How a value of the store is written.
enum class Encoding {
    Flag,     // "true" / "false", read exactly
    Boolean,  // "true" in any case, or a number other than 0
    Number,   // leading decimal number, "." as decimal point
    Text,
    ClockTime,  // "hh:mm" or "hh:mm:ss"
    Duration,   // "h:mm:ss", hours not padded
    DateTime,   // "dd.mm.yyyy hh:mm:ss"
    MonthName,  // "Ianuarie" ... "Decembrie"
    Choice,     // one of the listed texts
};

struct KeyInfo {
    std::string_view section;
    std::string_view key;
    Encoding encoding;
    std::string_view meaning;
    std::string_view choices = {};  // "|"-separated, for Choice
    // A Number that readers take as a whole number within these bounds; both 0: any number.
    long long least = 0;
    long long most = 0;
};

// Every key of the sections "Startup" and "CurentConexion".
std::span<const KeyInfo> knownKeys();
// The entry for a key, names compared without regard to case.
std::optional<KeyInfo> findKey(std::string_view section, std::string_view key);

std::string_view encodingName(Encoding e);
// Empty when the text fits the key's encoding, else what is wrong, for the user.
std::string checkEncoding(const KeyInfo& info, std::string_view text);

}  // namespace zelvori
