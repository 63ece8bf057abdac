#pragma once

class QRect;
class QWidget;

namespace zelvori {

// Moves a top-level window back onto an area of the screen (global
// coordinates) when one of its edges lies outside; true when it moved.
bool keepWindowOnScreen(QWidget& window, const QRect& area);
// The same on the whole of the screen the window is on; false when it is on
// none or did not move.
bool keepWindowOnItsScreen(QWidget& window);

}  // namespace zelvori
