#pragma once

#include <filesystem>
#include <string>

#include "monitor/SessionWatcher.h"
#include "platform/SoundPlayer.h"
#include "settings/SettingsStore.h"

namespace zelvori {

// The sounds of a session's start and end ("soundconnect",
// "sounddisconnect"; empty: none, read when played so that a change in the
// options is heard at once) and the click of the strip's buttons.
class SessionSounds final : public SessionWatcher {
public:
    // The click, delivered in the installation folder.
    static constexpr const char* kClickFile = "click.wav";

    SessionSounds(const SettingsStore& store, SoundPlayer& sounds,
                  std::filesystem::path installDir);

    void sessionStarted(const std::string& account) override;
    void sessionEnded(const std::string& account) override;

    // PlayClickSound: the invoice button, the scheduler's and the options' buttons.
    void playClickSound();
    // StopSound: before the program ends.
    void stop();

private:
    void playSetting(std::string_view key);

    const SettingsStore& store_;
    SoundPlayer& sounds_;
    std::filesystem::path installDir_;
};

}  // namespace zelvori
