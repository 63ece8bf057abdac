#pragma once

#include <functional>
#include <memory>

#include "monitor/WarningView.h"
#include "monitor/ui/WarningPopup.h"

namespace zelvori {

class StripWindow;

// The money warnings on screen: the pop-up `mesaj` made at its first
// warning, and the strip and mini window giving way to it and taking the
// top again once it is dismissed.
class QtWarningView final : public WarningView {
public:
    explicit QtWarningView(StripWindow& strip);
    ~QtWarningView() override;

    void showStepWarning(const WarningTexts& texts) override;
    void showLimitWarning(const WarningTexts& texts) override;
    bool warningShown() const override;
    bool stripHidden() const override;

    // Told when the user dismisses the pop-up.
    std::function<void()> dismissed;

    // Null until the first warning.
    WarningPopup* popup() const { return popup_.get(); }

private:
    WarningPopup& ensurePopup();
    void userDismissed();

    StripWindow& strip_;
    std::unique_ptr<WarningPopup> popup_;
    bool stripGaveWay_ = false;
    bool miniGaveWay_ = false;
};

}  // namespace zelvori
