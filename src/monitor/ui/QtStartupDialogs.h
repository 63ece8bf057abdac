#pragma once

#include <filesystem>

#include "monitor/StartupDialogs.h"

class QWidget;

namespace zelvori {

class SettingsStore;

// The start-up windows as modal Qt dialogs; the main window is hidden while
// the first-run window is up and shown again when it closes.
class QtStartupDialogs final : public StartupDialogs {
public:
    QtStartupDialogs(QWidget& mainWindow, SettingsStore& store, std::filesystem::path folder)
        : main_(mainWindow), store_(store), folder_(std::move(folder)) {}

    void information(std::string_view text) override;
    void showAdvice() override;
    void askBillingDay() override;

private:
    QWidget& main_;
    SettingsStore& store_;
    std::filesystem::path folder_;
};

}  // namespace zelvori
