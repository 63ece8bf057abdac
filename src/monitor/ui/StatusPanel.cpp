/*
 * Lays out the status labels and the address box at fixed unscaled positions, then lets the
 * setters replace their texts. The labels are not kept as members: each setter finds its label by
 * object name, so a name given in the constructor must match the setter's string exactly. Only the
 * address box has a pointer, which the event filter compares against.
 */
#include "monitor/ui/StatusPanel.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include "monitor/DisplayPresenter.h"

namespace zelvori {

namespace {
// Shared by the constructor and clearSessionTraffic, so a cleared session looks like a fresh
// panel.
const char* const kIdleReceived = "Bytes primiti: 0";
const char* const kIdleSent = "Bytes trimisi: 0";
}  // namespace

StatusPanel::StatusPanel(QWidget* parent, double scale) : QFrame(parent), scale_(scale) {
    setObjectName("status");
    setFrameShape(QFrame::NoFrame);
    // A plain child widget does not paint its Window colour unless this is on.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(28, 34, 48));
    pal.setColor(QPalette::WindowText, QColor(225, 232, 245));
    setPalette(pal);

    add("Label29", "Neconectat", {10, 6, 213, 18}, 10, true);
    // Which line the session is timed on.
    add("linia", "", {225, 8, 98, 14}, 7)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    add("Label30", "Astazi:", {10, 26, 60, 16});
    add("totsum", "0 lei", {70, 26, 110, 16}, 9, true);
    add("tottime", "00:00:00", {190, 26, 133, 16}, 9, true);
    add("Label31", "Tarif:", {10, 42, 60, 16});
    add("status_interval", "", {70, 42, 253, 16});
    add("Label27", "Viteza:", {10, 58, 150, 16});
    ipu_ = new QLineEdit("IP:127.0.0.1", this);
    ipu_->setObjectName("IPU");
    ipu_->setReadOnly(true);
    ipu_->setFrame(false);
    ipu_->setGeometry(scaled({170, 57, 153, 18}));
    // The panel sees the box's events first, which lets eventFilter replace the handling of a
    // mouse release.
    ipu_->installEventFilter(this);
    QPalette ipal = ipu_->palette();
    ipal.setColor(QPalette::Base, QColor(40, 48, 66));
    ipal.setColor(QPalette::Text, QColor(225, 232, 245));
    ipu_->setPalette(ipal);
    // What the billing month will have cost at its end.
    add("estimare", "", {10, 75, 313, 16});
    add("Label32", "Sesiune", {10, 93, 150, 14}, 7, true);
    add("Label33", "Luna", {170, 93, 150, 14}, 7, true);
    add("primiti", kIdleReceived, {10, 107, 155, 15});
    add("trimisi", kIdleSent, {10, 122, 155, 15});
    add("labeltreceived", "Bytes primiti: 0", {170, 107, 155, 15});
    add("labeltsend", "Bytes trimisi: 0", {170, 122, 155, 15});
}

void StatusPanel::setForecast(const QString& line) {
    label("estimare")->setText(line);
}

QLabel* StatusPanel::add(const char* name, const QString& text, QRect g, int pointSize, bool bold) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    l->setGeometry(scaled(g));
    QFont f = l->font();
    f.setPointSize(pointSize);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

// Adding 0.5 before the cast rounds non-negative values to the nearest pixel: at scale 1.25, a
// height of 18 gives 22.5, then 23.
QRect StatusPanel::scaled(QRect r) const {
    auto s = [this](int v) { return static_cast<int>(v * scale_ + 0.5); };
    return {s(r.x()), s(r.y()), s(r.width()), s(r.height())};
}

void StatusPanel::setLineName(const QString& name) {
    label("linia")->setText(name);
}

QLabel* StatusPanel::label(const char* objectName) const {
    return findChild<QLabel*>(objectName);
}

// An unset interval leaves the earlier text in its label, while the other four are overwritten on
// each call.
void StatusPanel::showTexts(const StatusPanelTexts& t) {
    label("Label29")->setText(QString::fromStdString(t.account));
    label("totsum")->setText(QString::fromStdString(t.sum));
    label("tottime")->setText(QString::fromStdString(t.time));
    if (t.interval) label("status_interval")->setText(QString::fromStdString(*t.interval));
    label("Label27")->setText(QString::fromStdString(t.speed));
}

// Resets the session column only; the month's totals stay as setMonthTraffic left them.
void StatusPanel::clearSessionTraffic() {
    label("primiti")->setText(kIdleReceived);
    label("trimisi")->setText(kIdleSent);
}

void StatusPanel::setMonthTraffic(const QString& received, const QString& sent) {
    label("labeltreceived")->setText(received);
    label("labeltsend")->setText(sent);
}

bool StatusPanel::eventFilter(QObject* watched, QEvent* event) {
    // A click on the address selects it without its "IP:" prefix, for copying.
    if (watched == ipu_ && event->type() == QEvent::MouseButtonRelease) {
        const int len = static_cast<int>(ipu_->text().size());
        if (len > 3) ipu_->setSelection(3, len - 3);
        // Returning true keeps the release from the line edit, even when nothing was selected.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace zelvori
