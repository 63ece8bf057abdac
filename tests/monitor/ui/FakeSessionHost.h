/*
 * Answers the window's questions from public fields that the test writes, and keeps the window's
 * requests in lists and counters. The two sides are not linked: a connect press or a dial option
 * is recorded but changes nothing that the getters return. A test that wants the line up after a
 * press must therefore set `line` itself.
 */
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "monitor/SessionHost.h"

namespace zelvori::test {

// A session side that the test sets by hand; records what the window asked.
class FakeSessionHost final : public SessionHost {
public:
    bool line = false;
    bool running = false;
    bool dialing = false;
    SessionFigures figures;
    bool euro = true;
    std::optional<TariffSlotInfo> slot;
    std::vector<Button> connectPresses;
    int statisticsOpenings = 0;
    int startUps = 0;
    std::optional<TrafficTexts> trafficTexts;
    // The dial-up controls; none: a host without a dialer.
    std::optional<DialUpView> dial;

    bool lineConnected() const override { return line; }
    bool sessionRunning() const override { return running; }
    bool dialPending() const override { return dialing; }
    SessionFigures session() const override { return figures; }
    bool euroTariff() const override { return euro; }
    std::optional<TariffSlotInfo> currentSlot() const override { return slot; }
    void connectPressed(Button b) override { connectPresses.push_back(b); }
    void statisticsOpening() override { ++statisticsOpenings; }
    void startUpConnection() override { ++startUps; }
    std::optional<TrafficTexts> traffic() const override { return trafficTexts; }
    // The pointer leads into `dial` itself, so later edits by the test show through it; it must
    // not be kept across a reset of `dial`.
    const DialUpView* dialView() const override { return dial ? &*dial : nullptr; }
    std::vector<std::pair<DialOption, bool>> dialOptions;
    void setDialOption(DialOption option, bool on) override {
        dialOptions.emplace_back(option, on);
    }
};

}  // namespace zelvori::test
