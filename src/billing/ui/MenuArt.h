#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace zelvori {

// The pictures of the statistics menu, its arrow strip and the invoice
// window's buttons, painted in code. Menu pictures keep the numbers of the
// menu's image list: odd numbers are normal, the next even number is the
// same item highlighted.
class MenuArt {
public:
    // Size of a menu item picture and of an arrow picture, in pixels.
    static QSize itemSize() { return {136, 24}; }
    static QSize arrowSize() { return {26, 23}; }

    // Pictures 1-14, 21, 22, 25-28; a null pixmap for any other number.
    static QPixmap picture(int number);
    // The tall band down the menu's left side (`Image1`).
    static QPixmap sideBand(QSize size);

    enum class Button { Print, SaveRate, Edit, Close, Csv, Invoice };
    static QIcon button(Button which);
};

}  // namespace zelvori
