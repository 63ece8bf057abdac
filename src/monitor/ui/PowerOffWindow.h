#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace zelvori {

class PowerOffCountdown;

// The minute before the computer switches itself off: how long is left, and
// the button that cancels it. Always on top, so that a user coming back to
// the screen sees it.
class PowerOffWindow : public QWidget {
    Q_OBJECT
public:
    explicit PowerOffWindow(PowerOffCountdown& countdown, QWidget* parent = nullptr);

    void showSecondsLeft(int seconds);
    QLabel* text() const { return text_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QLabel* text_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace zelvori
