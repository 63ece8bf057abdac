#pragma once

#include <ostream>
#include <string>
#include <utility>

#include "clocksync/UserMessages.h"

namespace zelvori {

// Messages as lines on a stream, for a session with no display. Each line
// begins with the name of the program that writes it, as its other lines on
// that stream do: the title is a message box's, and a line beginning with
// another program's name would send the reader to that program.
class StreamMessages final : public UserMessages {
public:
    StreamMessages(std::ostream& out, std::string program)
        : out_(out), program_(std::move(program)) {}
    void information(const std::string& title, const std::string& text) override;
    void failure(const std::string& title, const std::string& text) override;

private:
    std::ostream& out_;
    std::string program_;
};

}  // namespace zelvori
