#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/SettingsStore.h"

namespace zelvori {

// The Hayes command that shortens tone dialling: S-register 11, the length of
// each tone and of the pause after it, set to 19 ms.
inline constexpr std::string_view kFastDialInit = "S11=19";

// The first modem's key in each control set the dialing tweak writes to
// (below HKEY_LOCAL_MACHINE), found as the modem log's reader finds them.
std::vector<std::string> modemTweakKeys(Registry& registry);

// `Check10`: "modemspeed" := the option; the modems' extra initialisation
// command "userinit" := kFastDialInit, or back to the saved "backup" when
// cleared. Registry failures are ignored.
void setModemSpeed(SettingsStore& store, bool fast);

// The first run keeps the first modem's initialisation command ("UserInit")
// in "backup", for the tweak to put back.
void saveModemInitBackup(SettingsStore& store);

}  // namespace zelvori
