#pragma once

#include <string_view>

#include "platform/LocalDateTime.h"

namespace zelvori {

// sarbatoare: true on the fixed public holidays of every year (1 and 2
// January, 1 May, 1 December, 25 and 26 December). The time is ignored.
bool sarbatoare(const LocalDateTime& moment);
// The same for a moment written "dd.mm.yyyy[ hh:mm[:ss]]"; false when the
// text is not a date.
bool sarbatoare(std::string_view moment);

}  // namespace zelvori
