#pragma once

#include <optional>

#include "settings/SettingsStore.h"

namespace zelvori {

// How the program shows itself: the strip, only the notification-area icon,
// or the mini window (the last only while a session is timed).
enum class WindowForm { Strip, Tray, MiniWindow };

// The form a confirmed connection switches to: none unless "showonconect" is
// "true"; then the mini window with "startminimize" "true", else the icon.
std::optional<WindowForm> windowFormOnConnect(const SettingsStore& store);

// The form once the session is over. The mini window has nothing left to time,
// so it gives way to the icon, or to the strip on a desktop without a
// notification area; the other forms stay as they are.
WindowForm windowFormAfterSession(WindowForm shown, bool trayAvailable);

}  // namespace zelvori
