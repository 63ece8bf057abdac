#pragma once

#include <cstdlib>

#include <QApplication>

namespace zelvori::test {

// The one QApplication of a widget test program, on the offscreen platform.
inline QApplication& qtApp() {
    static int argc = 1;
    static char name[] = "zelvori_widget_tests";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Never destroyed: Qt's own input devices are torn down at exit after a
    // static application object would be, and crash when it is gone.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace zelvori::test
