#pragma once

#include <string>
#include <string_view>

#include "settings/SettingsStore.h"

namespace zelvori {

// Which line Zelvori times: the simulated one, NetworkManager's, or
// NetworkManager's when it answers on the system bus and the simulated one
// otherwise. (PPP links made by other programs are seen beside either.)
enum class LineKind { Auto, LineSim, NetworkManager };

struct LineChoice {
    LineKind kind = LineKind::Auto;
    // Where the choice came from: "ZELVORI_LINE", "setting" or "default".
    std::string from;
    // A value that named no line, for the user; empty when there was none.
    std::string warning;
};

// $ZELVORI_LINE (`environment`, null when unset) before the setting
// Startup/line; a value naming no line counts as unset, with a warning.
LineChoice chooseLine(const SettingsStore& settings, const char* environment);

// "auto", "linesim" or "networkmanager".
std::string_view lineKindName(LineKind kind);
bool parseLineKind(std::string_view text, LineKind& out);

}  // namespace zelvori
