#pragma once

#include "clocksync/UserMessages.h"

namespace zelvori {

// Modal message boxes with no parent window, as a program without a window shows them.
class MessageBoxMessages final : public UserMessages {
public:
    void information(const std::string& title, const std::string& text) override;
    void failure(const std::string& title, const std::string& text) override;
};

}  // namespace zelvori
