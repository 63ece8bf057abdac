#pragma once

#include <string>

namespace zelvori {

// Reads whether F11 or F12 is held down, once a second, from the X server's
// key map. Other display servers (Wayland, offscreen) do not let a program
// read the keyboard outside its own windows: there the poll answers nothing.
class HotKeyPoll {
public:
    HotKeyPoll();
    ~HotKeyPoll();
    HotKeyPoll(const HotKeyPoll&) = delete;
    HotKeyPoll& operator=(const HotKeyPoll&) = delete;

    bool available() const { return display_ != nullptr; }
    // "F11", "F12" or empty.
    std::string pressed();

private:
    void* display_ = nullptr;
    int f11_ = 0;
    int f12_ = 0;
};

}  // namespace zelvori
