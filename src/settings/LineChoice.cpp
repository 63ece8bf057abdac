/*
 * Converts line kinds to words and back, and picks the line by trying the environment, then the
 * setting, then the default. The parser writes its output only on success, so the sources can be
 * tried in turn on the same result.
 */
#include "settings/LineChoice.h"

#include "common/Text.h"

namespace zelvori {

std::string_view lineKindName(LineKind kind) {
    switch (kind) {
        case LineKind::LineSim:
            return "linesim";
        case LineKind::NetworkManager:
            return "networkmanager";
        case LineKind::Auto:
            break;
    }
    return "auto";
}

bool parseLineKind(std::string_view text, LineKind& out) {
    const std::string t = toLowerAscii(trim(text));
    for (LineKind k : {LineKind::Auto, LineKind::LineSim, LineKind::NetworkManager}) {
        if (t == lineKindName(k)) {
            out = k;
            return true;
        }
    }
    return false;
}

LineChoice chooseLine(const SettingsStore& settings, const char* environment) {
    LineChoice c;
    if (environment != nullptr && *environment != '\0') {
        if (parseLineKind(environment, c.kind)) {
            c.from = "ZELVORI_LINE";
            return c;
        }
        // The search goes on after a bad value: "foo" here with a stored "linesim" gives LineSim
        // from "setting", still with this warning.
        c.warning = "ZELVORI_LINE=\"" + std::string(environment) +
                    "\" names no line (auto, linesim, networkmanager)";
    }
    const std::string stored = settings.get(SettingsStore::kStartup, "line");
    if (!stored.empty()) {
        if (parseLineKind(stored, c.kind)) {
            c.from = "setting";
            return c;
        }
        // Only one warning is kept, and the one about the environment comes first.
        if (c.warning.empty()) {
            c.warning = "the setting Startup/line = \"" + stored +
                        "\" names no line (auto, linesim, networkmanager)";
        }
    }
    c.kind = LineKind::Auto;
    c.from = "default";
    return c;
}

}  // namespace zelvori
