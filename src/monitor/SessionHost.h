#pragma once

#include <optional>
#include <string>

#include "billing/InvoiceOpening.h"
#include "dialup/DialUpView.h"
#include "values/DisplayFigures.h"

namespace zelvori {

class AccountManager;

// What the strip window needs from the session side (line, dialing, cost
// engine, invoices). The window owns none of that state: it asks here and
// forwards the user's requests.
class SessionHost {
public:
    enum class Button { Left, Right };

    virtual ~SessionHost() = default;

    // The line is up and the session is timed.
    virtual bool lineConnected() const = 0;
    // A connection is confirmed; while true the window may not close.
    virtual bool sessionRunning() const = 0;
    virtual bool dialPending() const = 0;

    // The running session: sum in the tariff currency, time "h:mm:ss", the
    // account's name, the connection speed.
    struct SessionFigures {
        double sum = 0.0;
        std::string timeText = "00:00:00";
        std::string accountName;
        double connectionSpeed = 0.0;
        std::string startText;  // "hh:mm:ss" the session is timed from; empty without one
    };
    virtual SessionFigures session() const = 0;

    // The tariff in force: its currency and current slot (none before a tariff is loaded).
    virtual bool euroTariff() const = 0;
    virtual std::optional<TariffSlotInfo> currentSlot() const = 0;

    // The tariff of the account chosen in the account panel. While a session
    // is timed that may be another account's: the session keeps its own
    // tariff (above) to its end, and the panel shows the chosen one.
    virtual bool chosenEuroTariff() const { return euroTariff(); }
    virtual std::optional<TariffSlotInfo> chosenSlot() const { return currentSlot(); }

    // The connect button was pressed (dial, choose an account, or hang up).
    virtual void connectPressed(Button button) = 0;
    // The statistics pop-up is about to open: load the current account's tariff.
    virtual void statisticsOpening() = 0;
    // Start-up's last session steps: take over a connection already up, or
    // recover a session left open and dial at start.
    virtual void startUpConnection() = 0;

    // The dial-up controls as they stand (the dial status, the caption of
    // `display` while no session is timed, the account panel); null without a dialer.
    virtual const DialUpView* dialView() const { return nullptr; }
    // The pointer came over `conect` while idle: its tooltip is worked out now.
    virtual void connectButtonHovered() {}
    // The window hid the account panel for another one (the statistics): the
    // dial-up side no longer counts it as open.
    virtual void accountPanelHidden() {}
    // `Image8`: dial the account chosen in the panel.
    virtual void dialSelected() {}
    // An account of the panel's list was chosen (-1: none): it becomes the
    // selection, the tariff options are enabled and its tariff is loaded (for
    // the panel alone while a session is timed).
    virtual void selectAccount(int /*index*/) {}
    // The accounts of the panel (create, edit, rename, delete); null without a phonebook.
    virtual AccountManager* accountManager() { return nullptr; }
    // The account's euro-priced sessions in the current billing month; none
    // when the month's invoice file cannot be read.
    virtual std::optional<AccountMonthTotals> accountMonthTotals(const std::string& /*account*/) {
        return std::nullopt;
    }
    // The dial options of the options panel, stored at once: `Check4` (the
    // connect button dials the last account), `Check8` (redial after a failed
    // dial), `Check13` (dial the last account at start).
    enum class DialOption { Direct, Autodial, ConnectAtStart };
    virtual void setDialOption(DialOption /*option*/, bool /*on*/) {}
    // The statistics pop-up was shown or hidden.
    virtual void statusPanelShown(bool /*shown*/) {}
    // Traffic and address for the statistics pop-up; empty without a session side.
    struct TrafficTexts {
        std::string sessionReceived, sessionSent, monthReceived, monthSent, address;
    };
    virtual std::optional<TrafficTexts> traffic() const { return std::nullopt; }
};

// The host until the session side is joined: no line, no session, a euro
// tariff with no slot; requests do nothing.
class NoLineSessionHost final : public SessionHost {
public:
    bool lineConnected() const override { return false; }
    bool sessionRunning() const override { return false; }
    bool dialPending() const override { return false; }
    SessionFigures session() const override { return {}; }
    bool euroTariff() const override { return true; }
    std::optional<TariffSlotInfo> currentSlot() const override { return std::nullopt; }
    void connectPressed(Button) override {}
    void statisticsOpening() override {}
    void startUpConnection() override {}
};

}  // namespace zelvori
