#pragma once

#include <filesystem>

namespace zelvori {

// Plays sound files for the money warnings, the session's start and end and
// the click of some buttons. One sound at a time: a new one cuts off the one
// still playing. Nothing waits for a sound to end, and nothing fails: a file
// that is missing or cannot be played, or a machine with no audio output,
// simply stays silent (the player says why on stderr).
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts the file and returns at once; any path, blanks included.
    virtual void play(const std::filesystem::path& file) = 0;
    // Stops whatever is playing (before the program ends).
    virtual void stop() = 0;
};

}  // namespace zelvori
