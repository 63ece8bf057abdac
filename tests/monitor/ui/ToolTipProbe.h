#pragma once

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace zelvori::test {

// Rests the pointer on a control as the window system reports it (a move
// without buttons, to the control's window), which is what starts Qt's tooltip.
// Qt drops a move to where the pointer already is, so it comes in two steps.
inline void restPointerOn(QWidget* control) {
    QWidget* top = control->window();
    const QPoint at = control->mapTo(top, control->rect().center());
    QTest::mouseMove(top->windowHandle(), at + QPoint(1, 0));
    QTest::mouseMove(top->windowHandle(), at);
}

}  // namespace zelvori::test
