#pragma once

#include <functional>
#include <string>

#include "platform/PowerControl.h"
#include "platform/TimerService.h"

namespace zelvori {

// The minute between an automatic disconnection and switching the computer
// off: the user is shown how long is left and may cancel; then the system is
// asked to power off without forcing, and a refusal is told to the user.
class PowerOffCountdown {
public:
    static constexpr int kSeconds = 60;

    struct Hooks {
        // The window that counts down: shown or rewritten with the seconds left.
        std::function<void(int secondsLeft)> shown;
        // The countdown is over (cancelled or run out): the window goes.
        std::function<void()> closed;
        // The user cancelled it, after `closed`.
        std::function<void()> cancelled;
        // The system refused: the message for the user.
        std::function<void(const std::string&)> failed;
    };

    PowerOffCountdown(TimerService& timers, PowerControl& power);
    ~PowerOffCountdown();
    PowerOffCountdown(const PowerOffCountdown&) = delete;
    PowerOffCountdown& operator=(const PowerOffCountdown&) = delete;

    Hooks& hooks() { return hooks_; }

    // Starts the minute; a countdown already running goes on as it was.
    void begin();
    // The user changed his mind: nothing is switched off.
    void cancel();
    bool running() const { return timer_ != 0; }
    int secondsLeft() const { return left_; }

    // The texts the window and the failure show.
    static std::string countdownText(int secondsLeft);
    static std::string failureText(const std::string& detail);

private:
    void tick();
    void finish();

    TimerService& timers_;
    PowerControl& power_;
    Hooks hooks_;
    TimerService::TimerId timer_ = 0;
    int left_ = 0;
};

}  // namespace zelvori
