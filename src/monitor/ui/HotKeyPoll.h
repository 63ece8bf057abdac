#pragma once

#include <string>

namespace zelvori {

// Reads whether F11 or F12 is held down, once a second, from the X server's
// key map. Other display servers (Wayland, offscreen) do not let a program
// read the keyboard outside its own windows: there the poll answers nothing.
//
// The key map is asked for at one poll and its answer read at the next, so
// that the program never waits on the X server: a key is seen as it was a
// poll ago. The connection is our own, not Qt's: an answer arriving on Qt's
// would wake its event reader.
class HotKeyPoll {
public:
    HotKeyPoll();
    ~HotKeyPoll();
    HotKeyPoll(const HotKeyPoll&) = delete;
    HotKeyPoll& operator=(const HotKeyPoll&) = delete;

    bool available() const { return connection_ != nullptr; }
    // "F11", "F12" or empty.
    std::string pressed();

    // The key codes F11 and F12 are on in a keyboard mapping of `perKeycode`
    // key symbols for each key code from `minKeycode`, as Xlib's
    // XKeysymToKeycode finds them: the first column that holds the symbol,
    // then the lowest key code; 0 when the symbol is on no key.
    struct Codes {
        int f11 = 0;
        int f12 = 0;
    };
    static Codes findCodes(const unsigned int* keysyms, int count, int perKeycode, int minKeycode);
    // Which of the two keys the 32-byte key map of the X server has down.
    static std::string keyDown(const unsigned char* keys, Codes codes);

private:
    void* connection_ = nullptr;
    bool asked_ = false;
    unsigned int cookie_ = 0;  // of the key map asked for
    Codes codes_;
};

}  // namespace zelvori
