#pragma once

#include <functional>
#include <string>

#include "monitor/SessionWatcher.h"
#include "monitor/WarningOptions.h"
#include "monitor/WarningView.h"
#include "platform/DesktopNotifier.h"
#include "platform/SoundPlayer.h"
#include "settings/SettingsStore.h"

namespace zelvori {

// The money warnings, on every second of a timed session: the step warning
// each time the session has cost a further step ("lasuma"), and the
// month-limit warning while the month's total is at or above the limit
// ("lasumatotala"), by pop-up or by the sound "sunet". While the strip is out
// of sight each warning also goes to the desktop's notification service.
//
// The cost engine keeps the notification accumulator (what the pulses begun
// since the last step warning cost) and the month-limit flags, which it
// clears at every pulse boundary: the month-limit pop-up comes back at the
// next pulse once dismissed, and its sound plays once a pulse.
class MoneyWarnings final : public SessionWatcher {
public:
    static constexpr const char* kStepTitle = "Ati ajuns la suma de";
    static constexpr const char* kLimitTitle = "ATENTIE! Ati depasit suma de ";

    // The session's side of the warnings: the engine's accumulator and
    // flags, the month's totals and the price in force.
    class Session {
    public:
        virtual ~Session() = default;
        // A connection is confirmed.
        virtual bool sessionRunning() const = 0;
        virtual double notificationAccumulator() const = 0;
        virtual void resetNotificationAccumulator() = 0;
        virtual void setNotificationAccumulator(double amount) = 0;
        // The price of each pulse the session has paid, in the order they began.
        virtual void forEachPulsePaid(const std::function<void(double price)>& visit) const = 0;
        virtual bool euroTariff() const = 0;
        virtual bool totalAlertAcknowledged() const = 0;
        virtual void acknowledgeTotalAlert() = 0;
        virtual bool totalAlertSoundPlayed() const = 0;
        virtual void totalAlertSoundWasPlayed() = 0;
        // The sessions of the billing month already written: euro-priced
        // (euro without VAT) and lei-priced (lei).
        virtual double monthEuroSum() const = 0;
        virtual double monthLeiSum() const = 0;
        // One pulse of the interval in force, in the tariff's currency; 0 with none.
        virtual double pulsePriceInForce() const = 0;
    };

    MoneyWarnings(const SettingsStore& store, Session& session, SoundPlayer& sounds,
                  WarningView& view, DesktopNotifier* desktop = nullptr);

    // SessionWatcher.
    void sessionStarted(const std::string& account) override;
    void costSecond(const Cost& cost) override;

    // The user dismissed the pop-up (a double click on it, or a click on `F`
    // or `suma`): the month-limit warning keeps quiet until the next pulse.
    void dismissed();

private:
    double stepAmount(const WarningOptions& o, bool euroTariff, double rate) const;
    void countStepsFromTheStart();
    void stepWarning(const Cost& cost, const WarningOptions& o, double rate);
    void monthLimitWarning(const Cost& cost, const WarningOptions& o, double rate);
    void playAlert();
    void tellDesktop(const WarningTexts& texts);

    const SettingsStore& store_;
    Session& session_;
    SoundPlayer& sounds_;
    WarningView& view_;
    DesktopNotifier* desktop_;

    // The session amount at the last step warning, and whether the step
    // warned since the amount last grew: at most one step warning a pulse.
    double lastStepAmount_ = 0.0;
    bool stepWarned_ = false;
};

}  // namespace zelvori
