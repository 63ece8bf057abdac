#pragma once

#include <memory>
#include <string>

class QSocketNotifier;

namespace zelvori {

// Tells, once a second, whether F11 or F12 was pressed since the last look.
//
// Where the X server has XInput2 (and libxcb-xinput was there at build
// time), its raw key press events for the whole screen are selected on the
// root window: any client may, with no grab, so the keys still reach the
// window that has the focus. They are read on the event loop as they come,
// so a tap of a few milliseconds between two looks counts once.
//
// Elsewhere on X11 the key map is asked for at one look and its answer read
// at the next: a key is seen only when it is held down at a look. Other
// display servers (Wayland, offscreen) do not let a program read the keyboard
// outside its own windows: there the source answers nothing.
//
// The connection is our own, not Qt's: Qt's event reader runs on a thread of
// its own and would have to hand the events over; ours is read where its
// socket is watched, and never waited on.
class HotKeyPoll {
public:
    enum class Source { None, KeyMap, PressEvents };

    // `prefer` PressEvents takes the press events when the server has them,
    // else the key map; KeyMap keeps to the key map.
    explicit HotKeyPoll(Source prefer = Source::PressEvents);
    ~HotKeyPoll();
    HotKeyPoll(const HotKeyPoll&) = delete;
    HotKeyPoll& operator=(const HotKeyPoll&) = delete;

    bool available() const { return source_ != Source::None; }
    Source source() const { return source_; }
    // "F11", "F12", "F11F12" (both pressed since the last look) or empty.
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

    // The presses of the two keys from the server's press and release
    // events. A press of a key already down is the keyboard repeating a held
    // key, not a new press.
    class Presses {
    public:
        explicit Presses(Codes codes) : codes_(codes) {}
        void keyPress(int code);
        void keyRelease(int code);
        // What was pressed since the last take, and forgets it.
        std::string take();

    private:
        Codes codes_;
        bool f11Down_ = false, f12Down_ = false;
        bool f11Pressed_ = false, f12Pressed_ = false;
    };

private:
    void readEvents();

    void* connection_ = nullptr;
    Source source_ = Source::None;
    bool asked_ = false;
    unsigned int cookie_ = 0;  // of the key map asked for
    Codes codes_;
    Presses presses_{Codes{}};
    int xinputOpcode_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace zelvori
