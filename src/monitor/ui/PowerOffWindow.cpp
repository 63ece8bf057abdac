/*
 * Shows the remaining time of a running power-off countdown and hands the user's cancellation back
 * to it; the countdown supplies the wording, and this window keeps no time of its own.
 */
#include "monitor/ui/PowerOffWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "monitor/PowerOffCountdown.h"

namespace zelvori {

PowerOffWindow::PowerOffWindow(PowerOffCountdown& countdown, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName("oprirepc");
    setWindowTitle("Zelvori");
    text_ = new QLabel(this);
    text_->setObjectName("oprirepc_text");
    cancel_ = new QPushButton("Anuleaza", this);
    cancel_->setObjectName("oprirepc_anuleaza");
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel("Sesiunea a fost incheiata automat.", this);
    layout->addWidget(note);
    layout->addWidget(text_);
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    // The countdown is captured by reference, so it has to outlive every click on this button.
    connect(cancel_, &QPushButton::clicked, this, [&countdown] { countdown.cancel(); });
}

void PowerOffWindow::showSecondsLeft(int seconds) {
    text_->setText(QString::fromStdString(PowerOffCountdown::countdownText(seconds)));
}

}  // namespace zelvori
