/*
 * Plays the sound file named in the settings when a session starts or ends, and a fixed click file
 * on request.
 */
#include "monitor/SessionSounds.h"

#include "monitor/WarningOptions.h"

namespace zelvori {

SessionSounds::SessionSounds(const SettingsStore& store, SoundPlayer& sounds,
                             std::filesystem::path installDir)
    : store_(store), sounds_(sounds), installDir_(std::move(installDir)) {}

void SessionSounds::sessionStarted(const std::string&) {
    playSetting(soundKey(SoundChoice::Connect));
}

void SessionSounds::sessionEnded(const std::string&) {
    playSetting(soundKey(SoundChoice::Disconnect));
}

void SessionSounds::playSetting(std::string_view key) {
    const std::string file = store_.get(SettingsStore::kStartup, key);
    if (!file.empty()) sounds_.play(file);
}

void SessionSounds::playClickSound() {
    // The click is found through the installation folder, whereas a setting's file goes to the
    // player just as it is stored.
    sounds_.play(installDir_ / kClickFile);
}

void SessionSounds::stop() {
    sounds_.stop();
}

}  // namespace zelvori
