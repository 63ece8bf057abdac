#include "monitor/ui/HotKeyPoll.h"

#include <QGuiApplication>

#ifdef ZELVORI_HAVE_X11
#include <X11/Xlib.h>
#include <X11/keysym.h>
#endif

namespace zelvori {

HotKeyPoll::HotKeyPoll() {
#ifdef ZELVORI_HAVE_X11
    if (QGuiApplication::platformName() != "xcb") return;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    display_ = d;
    f11_ = XKeysymToKeycode(d, XK_F11);
    f12_ = XKeysymToKeycode(d, XK_F12);
#endif
}

HotKeyPoll::~HotKeyPoll() {
#ifdef ZELVORI_HAVE_X11
    if (display_) XCloseDisplay(static_cast<Display*>(display_));
#endif
}

std::string HotKeyPoll::pressed() {
#ifdef ZELVORI_HAVE_X11
    if (!display_) return {};
    char keys[32] = {};
    XQueryKeymap(static_cast<Display*>(display_), keys);
    const auto down = [&keys](int code) {
        return code > 0 && code < 256 && (keys[code / 8] & (1 << (code % 8))) != 0;
    };
    if (down(f11_)) return "F11";
    if (down(f12_)) return "F12";
#endif
    return {};
}

}  // namespace zelvori
