/*
 * Compares a widget's current rectangle with the one keepOnScreen returns for the area and moves
 * the widget only when the corner differs; its size is left alone.
 */
#include "common/ui/WindowPlacement.h"

#include <QRect>
#include <QScreen>
#include <QWidget>

#include "values/ScreenPlacement.h"

namespace zelvori {

bool keepWindowOnScreen(QWidget& window, const QRect& area) {
    const RectPx now{window.x(), window.y(), window.width(), window.height()};
    const PointPx kept = keepOnScreen(now, RectPx{area.x(), area.y(), area.width(), area.height()});
    if (kept.x == now.x && kept.y == now.y) return false;
    window.move(kept.x, kept.y);
    return true;
}

bool keepWindowOnItsScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    // The null test comes first, so a window on no screen yields false.
    return screen != nullptr && keepWindowOnScreen(window, screen->geometry());
}

}  // namespace zelvori
