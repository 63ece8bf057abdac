#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Registry.h"

namespace zelvori {

// The registry helpers the programs call by name. Failures are silent: the
// caller gets the default, 0 or false and goes on.

// The text of a string value up to its first NUL; the default when the value is
// missing or not text.
std::string ReadRegistryString(const Registry& reg, RegRoot root, std::string_view keyPath,
                               std::string_view valueName, std::string_view defaultValue = {});

// 0 when the key cannot be opened; the default when the 4-byte value cannot be read.
std::int32_t ReadRegistryDword(const Registry& reg, RegRoot root, std::string_view keyPath,
                               std::string_view valueName, std::int32_t defaultValue = 0);

// Creates or opens the key and sets a string value; false when it could not.
bool SaveSettingString(Registry& reg, RegRoot root, std::string_view keyPath,
                       std::string_view valueName, std::string_view text);

bool DeleteValue(Registry& reg, RegRoot root, std::string_view keyPath, std::string_view valueName);

}  // namespace zelvori
