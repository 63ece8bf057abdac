/*
 * Stores messages in a list instead of showing them, so a test can read back their kind, title,
 * text and order.
 */
#pragma once

#include <string>
#include <vector>

#include "clocksync/UserMessages.h"

namespace zelvori::test {

// Records the messages a program shows.
class FakeUserMessages final : public UserMessages {
public:
    struct Shown {
        // Tells the two kinds apart within one list, which keeps their relative order.
        bool failure;
        std::string title;
        std::string text;
    };
    void information(const std::string& title, const std::string& text) override {
        shown.push_back({false, title, text});
    }
    void failure(const std::string& title, const std::string& text) override {
        shown.push_back({true, title, text});
    }
    std::vector<Shown> shown;
};

}  // namespace zelvori::test
