#pragma once

#include <ostream>

#include "clocksync/UserMessages.h"

namespace zelvori {

// Messages as lines on a stream, for a session with no display.
class StreamMessages final : public UserMessages {
public:
    explicit StreamMessages(std::ostream& out) : out_(out) {}
    void information(const std::string& title, const std::string& text) override;
    void failure(const std::string& title, const std::string& text) override;

private:
    std::ostream& out_;
};

}  // namespace zelvori
