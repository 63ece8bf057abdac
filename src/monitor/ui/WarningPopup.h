#pragma once

#include <QPoint>
#include <QWidget>

#include "monitor/WarningView.h"

class QLabel;
class QTimer;

namespace zelvori {

// The pop-up `mesaj` of the money warnings: borderless, out of the task bar,
// in front of the other windows, its picture `Image1` blinking every 800 ms.
// The left button drags it; a double click on it, or a click on its texts
// `F` or `suma`, dismisses it.
class WarningPopup : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBlinkMs = 800;
    static constexpr int kWidthTwips = 3900;
    static constexpr int kHeightTwips = 1245;

    explicit WarningPopup(int twipsPerPixel = 15, QWidget* parent = nullptr);
    ~WarningPopup() override;

    // A pop-up on the screen now, if any: asked every second, so the few
    // pop-ups are kept in a list rather than looked for among every window.
    static WarningPopup* firstShown();

    void setTexts(const WarningTexts& texts);
    // Shown in front of every window; `focus` also gives it the keyboard.
    void bringToFront(bool focus);
    QLabel* picture() const { return image1_; }

signals:
    // The user dismissed it; it is hidden already.
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void dismiss();

    int tpp_;
    QLabel* image1_ = nullptr;
    QLabel* f_ = nullptr;
    QLabel* suma_ = nullptr;
    QTimer* blink_ = nullptr;
    bool placed_ = false;
    bool dragging_ = false;
    QPoint grab_;
};

}  // namespace zelvori
