#pragma once

#include <string>

namespace zelvori {

// The texts of a money warning: the pop-up's `F` and `suma`.
struct WarningTexts {
    std::string title;   // F
    std::string amount;  // suma
};

// The pop-up `mesaj` as the money warnings see it, and what they need to
// know of the other windows.
class WarningView {
public:
    virtual ~WarningView() = default;
    // The step warning: in front of every window, with the focus.
    virtual void showStepWarning(const WarningTexts& texts) = 0;
    // The month-limit warning: the strip and the mini window stop being top
    // most and the pop-up comes to the top. Asked again on every tick until
    // the user dismisses it.
    virtual void showLimitWarning(const WarningTexts& texts) = 0;
    virtual bool warningShown() const = 0;
    // The strip is out of sight: only the notification-area icon or the mini
    // window shows that the program runs.
    virtual bool stripHidden() const = 0;
};

}  // namespace zelvori
