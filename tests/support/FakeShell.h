#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "monitor/StartupDialogs.h"
#include "platform/FileTypeLookup.h"
#include "platform/ProgramStarter.h"

namespace zelvori::test {

// Programs for file types as the test declares them; records what was asked.
class FakeFileTypeLookup final : public FileTypeLookup {
public:
    std::map<std::string, std::string> commands;
    mutable std::vector<std::string> asked;

    std::string commandFor(std::string_view extension) const override {
        asked.emplace_back(extension);
        const auto it = commands.find(std::string(extension));
        return it == commands.end() ? std::string() : it->second;
    }
};

// Records every program start; fails them when told to.
class FakeProgramStarter final : public ProgramStarter {
public:
    struct Start {
        std::vector<std::string> argv;
        std::filesystem::path workDir;
    };
    std::vector<Start> started;
    bool succeed = true;

    bool start(const std::vector<std::string>& argv,
               const std::filesystem::path& workDir) override {
        started.push_back({argv, workDir});
        return succeed;
    }
};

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
