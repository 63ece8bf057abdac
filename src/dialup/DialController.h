#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dialup/AccountManager.h"
#include "dialup/DialHost.h"
#include "dialup/DialUpView.h"
#include "legacy/ras/RASEngine.h"
#include "platform/Clock.h"
#include "platform/TimerService.h"
#include "platform/ras/RasService.h"
#include "settings/SettingsStore.h"
#include "values/SessionFlags.h"

namespace zelvori {

// Dialing, hang-up and the dial status: the dial sequence on the last
// account, its 100 ms status poll with the texts of `Label26`, the automatic
// redial, the line monitor's callback and the connection-event watcher. It
// listens to the RAS service for call states and connection events.
class DialController final : public ras::RasListener {
public:
    static constexpr std::int64_t kStatusPollMs = 100;
    static constexpr std::int64_t kRedialMs = 2500;
    static constexpr std::int64_t kWatcherWindowMs = 10000;
    // How long a dial failure's text stays in the status line.
    static constexpr std::int64_t kFailureTextMs = 10000;
    static constexpr std::uint32_t kLineCallState = 2;  // the line message that counts

    DialController(ras::RasService& ras, const Clock& clock, TimerService& timers,
                   SettingsStore& settings, SessionFlags& flags, DialUpView& view,
                   AccountManager& accounts, DialHost& host);
    ~DialController() override;

    // The dial sequence on the last account (`DialLastAccount`).
    void DialLastAccount();
    // Every hang-up: the current dial's handle first, then every connection.
    void hangUp();
    void HangUpAll();
    void ShowConnecting();
    void ShowIdle();
    std::string GetConnectedName();
    void LineCallback(std::uint32_t device, std::uint32_t message, std::uintptr_t instance,
                      std::uint32_t param1, std::uint32_t param2, std::uint32_t param3);

    // User actions.
    void conectLeftDown();
    void conectRightDown();
    // The tooltip while the pointer moves over `conect`.
    void conectHover();
    void dialButton();  // `Image8`, dials the account selected in the panel
    // The result of the hot-key poll: "F11" dials, "F12" hangs up.
    void hotKeys(const std::string& pressed);
    void dialAtStart();
    void setDirect(bool on);          // `Check4`
    void setAutodial(bool on);        // `Check8`
    void setConnectAtStart(bool on);  // `Check13`

    // The session start stops the poll and clears the status line.
    void stopStatusPoll();
    bool statusPollActive() const;
    bool redialArmed() const;
    // Whether the connection up is the one this program dialled last; a call
    // another program dialled is not (its session's account is its own).
    bool ownDialUp();
    RASEngine* engine() { return engine_.get(); }

    // Events of the RAS service.
    void onCallState(ras::CallHandle call, std::uint32_t state) override;
    void onConnectionCreated(ras::RasHandle) override {}
    void onConnectionEnded(ras::RasHandle handle) override;

private:
    void statusPollTick();
    // The automatic redial: the dial sequence again, unless a call this
    // program did not dial holds the line; then it waits for the line.
    void redial();
    void armRedial();
    bool lineHeldByAnotherCall();
    // A failed dial of ours gives up its own connection, and only that one.
    void hangUpOwnDial();
    void showFailure(const std::string& text);
    void dialFromEngineStep();
    void idleTooltip();
    // The last account's name among the accounts the panel lists.
    std::string lastAccountName() const;
    // The last account's entry in the engine's phonebook; null when it has
    // none (none chosen, or deleted since), with what to tell the user.
    PhoneEntry* lastAccountEntry(std::string& whyNot);
    // A dial that could not start: the user is told why, nothing is left
    // pending and no redial follows.
    void cannotDial(const std::string& why);

    ras::RasService& ras_;
    const Clock& clock_;
    TimerService& timers_;
    SettingsStore& settings_;
    SessionFlags& flags_;
    DialUpView& view_;
    AccountManager& accounts_;
    DialHost& host_;
    std::unique_ptr<RASEngine> engine_;
    TimerService::TimerId statusPoll_ = 0;
    TimerService::TimerId redial_ = 0;
    TimerService::TimerId failureText_ = 0;
};

}  // namespace zelvori
