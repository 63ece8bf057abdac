/*
 * Makes a bare one-pixel window the owner of the screen's tray selection, then tells the root
 * window's listeners about it. The X connection opened by the claim stays open until destruction,
 * because closing it destroys the window and so gives the selection up.
 */
#include "FakeNotificationArea.h"

#include <X11/Xlib.h>

#include <string>

namespace zelvori::test {

struct FakeNotificationArea::X {
    Display* display = nullptr;
    Window owner = 0;
};

FakeNotificationArea::FakeNotificationArea() : x_(std::make_unique<X>()) {}

FakeNotificationArea::~FakeNotificationArea() {
    if (x_->display) XCloseDisplay(x_->display);
}

bool FakeNotificationArea::claim() {
    Display* d = x_->display = XOpenDisplay(nullptr);
    if (!d) return false;
    const int screen = DefaultScreen(d);
    const Window root = RootWindow(d, screen);
    x_->owner = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    const Atom selection = XInternAtom(d, name.c_str(), False);
    XSetSelectionOwner(d, selection, x_->owner, CurrentTime);
    // XSetSelectionOwner returns no verdict, so the owner is read back to learn whether the claim
    // held.
    if (XGetSelectionOwner(d, selection) != x_->owner) return false;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = root;
    ev.xclient.message_type = XInternAtom(d, "MANAGER", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = CurrentTime;
    ev.xclient.data.l[1] = static_cast<long>(selection);
    ev.xclient.data.l[2] = static_cast<long>(x_->owner);
    XSendEvent(d, root, False, StructureNotifyMask, &ev);
    // XSendEvent may only queue the message; this pushes it out and waits until the server has
    // handled it.
    XSync(d, False);
    return true;
}

}  // namespace zelvori::test
