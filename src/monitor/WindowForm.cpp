/*
 * Decides which form the window takes, from two startup flags when a connection is confirmed and
 * from the present form when the session ends; the caller does the switching.
 */
#include "monitor/WindowForm.h"

namespace zelvori {

std::optional<WindowForm> windowFormOnConnect(const SettingsStore& store) {
    if (!store.flag(SettingsStore::kStartup, "showonconect")) return std::nullopt;
    return store.flag(SettingsStore::kStartup, "startminimize") ? WindowForm::MiniWindow
                                                                : WindowForm::Tray;
}

WindowForm windowFormAfterSession(WindowForm shown, bool trayAvailable) {
    if (shown != WindowForm::MiniWindow) return shown;
    return trayAvailable ? WindowForm::Tray : WindowForm::Strip;
}

}  // namespace zelvori
