#pragma once

#include <string>

namespace zelvori {

// The desktop's notification service: a short message in the corner of the
// screen, for a user who has put the program's windows out of sight. Where
// the desktop runs no such service nothing is shown and nothing fails.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    // Sends the message and returns at once.
    virtual void notify(const std::string& summary, const std::string& body) = 0;
};

}  // namespace zelvori
