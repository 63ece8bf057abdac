#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "billing/ui/InvoicePrinter.h"
#include "extras/FriendsOnline.h"
#include "extras/ProgramList.h"
#include "extras/UpdateCheck.h"
#include "invoice/ModemLog.h"
#include "invoice/SessionLog.h"
#include "legacy/apitimer/ModApiTimer.h"
#include "monitor/FriendsWatcher.h"
#include "monitor/MoneyWarnings.h"
#include "monitor/PowerOffCountdown.h"
#include "monitor/Regini.h"
#include "monitor/SessionMonitor.h"
#include "monitor/SessionScheduler.h"
#include "monitor/SessionSounds.h"
#include "monitor/StartupDialogs.h"
#include "monitor/StartupSeams.h"
#include "monitor/ui/NoticeBoxes.h"
#include "monitor/ui/QtInvoiceView.h"
#include "monitor/ui/QtWarningView.h"
#include "monitor/ui/StripBilling.h"
#include "monitor/ui/ZelvoriApp.h"
#include "platform/Clock.h"
#include "platform/DesktopNotifier.h"
#include "platform/DurableFiles.h"
#include "platform/FileTypeAssociations.h"
#include "platform/HttpFetcher.h"
#include "platform/PowerControl.h"
#include "platform/ProcessLauncher.h"
#include "platform/ProgramFolders.h"
#include "platform/Registry.h"
#include "platform/SoundPlayer.h"
#include "platform/TextEditor.h"
#include "platform/TimerService.h"
#include "platform/ras/RasService.h"
#include "settings/SettingsStore.h"

namespace zelvori {

class PowerOffWindow;
class StripWindow;
class UpdateMessageWindow;

// Zelvori put together: the session side on the line, the invoice files, the
// program list, the strip window and the billing windows, each joined to the
// others. It owns everything that lives for the whole run and stands on the
// services it is given, so that it can be built on the real ones or on fakes.
class ZelvoriProgram {
public:
    struct Services {
        SettingsStore& store;
        // The registry stand-in under the store: the modems' keys and their log.
        Registry& registry;
        const Clock& clock;
        TimerService& timers;
        ras::RasService& line;
        DurableFiles& durable;
        ProcessLauncher& launcher;
        FileTypeAssociations& fileTypes;
        TextEditor& editor;
        // `folders.installed` holds the programs and the delivered files and
        // is only read; `folders.user` is where every file the program writes
        // for the user goes (invoices, tariff files, the friends file). A
        // plain folder is both, as in the build folder.
        ProgramFolders folders;
        // The programs started on connect.
        std::filesystem::path programListFile;
        // Looks at the line's event source again, after a request may have
        // reconnected it; empty for a line that calls back by itself.
        std::function<void()> followLine = {};
        // The hot key held down now ("F11", "F12" or empty); empty where the
        // keyboard cannot be read outside the program's own windows.
        std::function<std::string()> hotKeys = {};
        // How late each pulse was paid, in ms; empty: not recorded.
        std::function<void(std::int64_t)> pulsePaid = {};
        InvoicePrinter printer = InvoicePrinter();
        // Let the window paint before the line is opened.
        bool paintBeforeLine = false;
        // Switches the computer off after an automatic disconnection; null:
        // the login manager on the system bus.
        PowerControl* power = nullptr;
        // The sounds (the session's start and end, the money warnings, the
        // click); none: the program is silent.
        SoundPlayer* sounds = nullptr;
        // The desktop's notifications, for warnings while the strip is out
        // of sight; none: the pop-up and the sound alone.
        DesktopNotifier* desktop = nullptr;
        // The transfer control of the update check and the friends' presence;
        // none: neither runs.
        HttpFetcher* fetcher = nullptr;
        // The line's name, shown in the statistics pop-up; empty: none.
        std::string lineName = {};
    };

    explicit ZelvoriProgram(Services services);
    ~ZelvoriProgram();
    ZelvoriProgram(const ZelvoriProgram&) = delete;
    ZelvoriProgram& operator=(const ZelvoriProgram&) = delete;

    // The start-up steps after the hand-over and the folder check. `hidden`:
    // started with "start". `dialogs` defaults to the Qt windows.
    void start(bool hidden, StartupDialogs* dialogs = nullptr);

    StripWindow& window() { return app_.window(); }
    StripBilling& billing() { return *billing_; }
    // What the invoice side asks of the windows.
    QtInvoiceView& invoiceView() { return invoiceView_; }
    const SessionHost& session() const { return monitor_; }
    SessionScheduler& scheduler() { return scheduler_; }
    PowerOffCountdown& powerOffCountdown() { return powerOff_; }
    // The minute's window before the power-off; null until first shown.
    PowerOffWindow* powerOffWindow() const { return powerOffWindow_.get(); }
    // A refused power-off: the message for the user. Replaceable so that
    // tests need no modal box.
    std::function<void(const std::string&)> powerOffFailed;
    // The money warnings and their pop-up `mesaj`.
    MoneyWarnings& warnings() { return *warnings_; }
    QtWarningView& warningView() { return *warningView_; }
    // The friends shown on the page "Online".
    FriendsOnline& friends() { return *friends_; }

    // The update check; null without a transfer control.
    UpdateCheck* updateCheck() { return update_.get(); }
    // The window `msg`; null until a check first has news to show.
    UpdateMessageWindow* updateWindow() const { return updateWindow_.get(); }

    // PlayClickSound, for the buttons that click (the invoice button's is
    // joined already).
    void playClickSound() { sessionSounds_->playClickSound(); }

private:
    StartupSeams startupSeams();
    ReginiSeams reginiSeams();
    // The billing month has ended: the invoice side closes it and reads its totals again.
    void turnMonth(MonthChange change);
    void mainTick();
    void followLine();
    void joinSessionToWindow();
    void joinApplication();
    void joinScheduler();
    void joinWarningsAndSounds();
    void joinFriends();
    void joinUpdateCheck();
    void runUpdateCheck();
    void endUpdateCheck();

    Services s_;
    // A tariff file that cannot be loaded is told in a box of its own.
    NoticeBoxes notices_;
    QtInvoiceView invoiceView_;
    SessionLog log_;
    ModemLog modemLog_;
    ModApiTimer sessionTimers_;
    SessionMonitor monitor_;
    ProgramList programs_;
    std::unique_ptr<PowerControl> ownPower_;
    PowerOffCountdown powerOff_;
    SessionScheduler scheduler_;
    std::unique_ptr<PowerOffWindow> powerOffWindow_;
    ZelvoriApp app_;
    std::unique_ptr<StripBilling> billing_;
    // Made once the window is, and added to the monitor's watchers: the
    // monitor tells them nothing once the program's destructor has begun (it
    // hears only its timers and the line, which stop with it).
    std::unique_ptr<QtWarningView> warningView_;
    std::unique_ptr<MoneyWarnings> warnings_;
    std::unique_ptr<SessionSounds> sessionSounds_;
    std::unique_ptr<FriendsOnline> friends_;
    std::unique_ptr<FriendsWatcher> friendsWatcher_;
    std::unique_ptr<UpdateCheck> update_;
    std::unique_ptr<UpdateMessageWindow> updateWindow_;
    // The run counter as the last settings load read it, before counting this run.
    int runCounter_ = 0;
};

}  // namespace zelvori
