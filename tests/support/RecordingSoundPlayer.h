#pragma once

#include <filesystem>
#include <vector>

#include "platform/SoundPlayer.h"

namespace zelvori::test {

// Records the files it is asked to play, in order, and the stops.
class RecordingSoundPlayer final : public SoundPlayer {
public:
    void play(const std::filesystem::path& file) override { played.push_back(file); }
    void stop() override { ++stops; }

    std::vector<std::filesystem::path> played;
    int stops = 0;
};

}  // namespace zelvori::test
