#pragma once

#include <memory>

namespace zelvori::test {

// A notification area of the simplest kind on the X server of $DISPLAY: it
// owns the tray selection of the screen and announces itself, so that Qt puts
// its icon window there. Kept apart from Qt: the X11 headers' macros clash
// with Qt's.
class FakeNotificationArea {
public:
    FakeNotificationArea();
    ~FakeNotificationArea();
    FakeNotificationArea(const FakeNotificationArea&) = delete;
    FakeNotificationArea& operator=(const FakeNotificationArea&) = delete;

    // False when there is no X server or another program owns the selection.
    bool claim();

private:
    struct X;
    std::unique_ptr<X> x_;
};

}  // namespace zelvori::test
