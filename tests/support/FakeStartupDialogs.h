#pragma once

#include <functional>
#include <string>
#include <vector>

#include "monitor/StartupDialogs.h"

namespace zelvori::test {

// Records the start-up windows; the billing-day answer is written as the
// window would write it.
class FakeStartupDialogs final : public StartupDialogs {
public:
    std::vector<std::string> shown;
    std::function<void()> onBillingDay;

    void information(std::string_view text) override {
        shown.push_back("information:" + std::string(text));
    }
    void showAdvice() override { shown.emplace_back("advice"); }
    void askBillingDay() override {
        shown.emplace_back("billing-day");
        if (onBillingDay) onBillingDay();
    }
};

}  // namespace zelvori::test
