/*
 * Wraps Registry in typed reads and writes that turn a missing or unsuitable value into a plain
 * result, so callers need not handle optionals or variants.
 */
#include "platform/RegistryAccess.h"

namespace zelvori {

std::string ReadRegistryString(const Registry& reg, RegRoot root, std::string_view keyPath,
                               std::string_view valueName, std::string_view defaultValue) {
    const auto v = reg.value(root, keyPath, valueName);
    if (v) {
        if (const auto* text = std::get_if<std::string>(&*v)) {
            // Without a NUL, find returns npos and substr keeps the whole text.
            return text->substr(0, text->find('\0'));
        }
    }
    return std::string(defaultValue);
}

std::int32_t ReadRegistryDword(const Registry& reg, RegRoot root, std::string_view keyPath,
                               std::string_view valueName, std::int32_t defaultValue) {
    // With a default of 5, a missing key gives 0, while a missing value under an existing key
    // gives 5.
    if (!reg.keyExists(root, keyPath)) return 0;
    const auto v = reg.value(root, keyPath, valueName);
    if (!v) return defaultValue;
    if (const auto* num = std::get_if<std::uint32_t>(&*v)) {
        return static_cast<std::int32_t>(*num);
    }
    if (const auto* bytes = std::get_if<RegBytes>(&*v); bytes != nullptr && bytes->size() == 4) {
        // Four bytes are read lowest first: 01 02 00 00 gives 1 + 2 * 256 = 513. The top byte is
        // widened to unsigned before its shift, as 128 or more would not fit a signed int.
        const std::uint32_t n = (*bytes)[0] | ((*bytes)[1] << 8) | ((*bytes)[2] << 16) |
                                (static_cast<std::uint32_t>((*bytes)[3]) << 24);
        return static_cast<std::int32_t>(n);
    }
    return defaultValue;
}

bool SaveSettingString(Registry& reg, RegRoot root, std::string_view keyPath,
                       std::string_view valueName, std::string_view text) {
    return reg.setValue(root, keyPath, valueName, std::string(text));
}

bool DeleteValue(Registry& reg, RegRoot root, std::string_view keyPath,
                 std::string_view valueName) {
    return reg.deleteValue(root, keyPath, valueName);
}

}  // namespace zelvori
