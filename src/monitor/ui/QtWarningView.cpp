#include "monitor/ui/QtWarningView.h"

#include "monitor/ui/MiniWindow.h"
#include "monitor/ui/StripWindow.h"

namespace zelvori {

namespace {

// True when the window was visible and its top-most state changed.
bool setTopMost(QWidget* w, bool on) {
    if (!w || !w->isVisible()) return false;
    if (static_cast<bool>(w->windowFlags() & Qt::WindowStaysOnTopHint) == on) return false;
    w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    w->show();  // a change of flags hides a window
    return true;
}

}  // namespace

QtWarningView::QtWarningView(StripWindow& strip) : strip_(strip) {}

QtWarningView::~QtWarningView() = default;

WarningPopup& QtWarningView::ensurePopup() {
    if (!popup_) {
        popup_ = std::make_unique<WarningPopup>(strip_.twipsPerPixel());
        QObject::connect(popup_.get(), &WarningPopup::dismissed, popup_.get(),
                         [this] { userDismissed(); });
    }
    return *popup_;
}

void QtWarningView::showStepWarning(const WarningTexts& texts) {
    WarningPopup& p = ensurePopup();
    p.setTexts(texts);
    p.bringToFront(true);
}

void QtWarningView::showLimitWarning(const WarningTexts& texts) {
    // What gives way now takes the top again at the dismissal.
    stripGaveWay_ = setTopMost(&strip_, false) || stripGaveWay_;
    miniGaveWay_ = setTopMost(strip_.miniWindow(), false) || miniGaveWay_;
    WarningPopup& p = ensurePopup();
    p.setTexts(texts);
    p.bringToFront(false);
}

bool QtWarningView::warningShown() const {
    return popup_ && popup_->isVisible();
}

bool QtWarningView::stripHidden() const {
    return !strip_.isVisible() || strip_.isMinimized();
}

void QtWarningView::userDismissed() {
    // The strip takes the top again, or else the mini window; a window that
    // was not top most before the warning stays as it was.
    if (strip_.isVisible()) {
        if (stripGaveWay_) setTopMost(&strip_, true);
        strip_.raise();
    } else if (MiniWindow* mini = strip_.miniWindow(); mini && mini->isVisible()) {
        if (miniGaveWay_) setTopMost(mini, true);
        mini->raise();
    }
    stripGaveWay_ = false;
    miniGaveWay_ = false;
    if (dismissed) dismissed();
}

}  // namespace zelvori
