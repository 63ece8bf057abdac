/*
 * Writes or restores a modem initialisation command in the registry. Both writers take their keys
 * from modemTweakKeys, the backup reading only the first of them. saveModemInitBackup has to run
 * before setModemSpeed first turns the fast setting on, or the backup would hold the fast command
 * itself.
 */
#include "dialup/ModemSpeed.h"

#include "invoice/ModemLog.h"
#include "platform/RegistryAccess.h"

namespace zelvori {

std::vector<std::string> modemTweakKeys(Registry& registry) {
    ModemLog modems(registry);
    modems.find_modem_log(true);
    // With no modem found, the subkey "0000" stands in, so the returned list has at least one key
    // and callers may use front().
    const std::string modem = modems.modemKeys().empty() ? "0000" : modems.modemKeys().front();
    std::vector<std::string> keys{modems.classKeyPath() + "\\" + modem};
    for (const std::string& set : modems.otherControlSets()) keys.push_back(set + "\\" + modem);
    return keys;
}

void setModemSpeed(SettingsStore& store, bool fast) {
    store.setStartup("modemspeed", fast ? "true" : "false");
    const std::string init = fast ? std::string(kFastDialInit) : store.startup("backup");
    for (const std::string& key : modemTweakKeys(store.registry())) {
        SaveSettingString(store.registry(), RegRoot::HKEY_LOCAL_MACHINE, key, "userinit", init);
    }
}

void saveModemInitBackup(SettingsStore& store) {
    const std::vector<std::string> keys = modemTweakKeys(store.registry());
    const std::string init =
        ReadRegistryString(store.registry(), RegRoot::HKEY_LOCAL_MACHINE, keys.front(), "UserInit");
    SaveSettingString(store.registry(), RegRoot::HKEY_CURRENT_USER,
                      SettingsStore::sectionPath(SettingsStore::kStartup), "backup", init);
}

}  // namespace zelvori
