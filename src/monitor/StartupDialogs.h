#pragma once

#include <string>
#include <string_view>

namespace zelvori {

// The windows start-up shows and waits for. Each call returns only when the
// user has closed the window.
class StartupDialogs {
public:
    virtual ~StartupDialogs() = default;
    // Information box; lines of the text are separated by a carriage return.
    virtual void information(std::string_view text) = 0;
    // The first-run advice window (Avertizare, advice page).
    virtual void showAdvice() = 0;
    // The billing-day question (Avertizare with Frame1); stores "theday".
    virtual void askBillingDay() = 0;
};

}  // namespace zelvori
