#pragma once

#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>

#include "monitor/ManualOpener.h"
#include "monitor/SessionHost.h"
#include "monitor/StartupDialogs.h"
#include "monitor/StartupSeams.h"
#include "platform/Clock.h"
#include "platform/FileTypeAssociations.h"
#include "platform/ProcessLauncher.h"
#include "platform/ProgramFolders.h"
#include "platform/TimerService.h"
#include "settings/SettingsStore.h"

namespace zelvori {

class StripWindow;

// The program's start-up and the objects that live for its whole run.
class ZelvoriApp : public QObject {
    Q_OBJECT
public:
    struct Services {
        SettingsStore& store;
        const Clock& clock;
        TimerService& timers;
        FileTypeAssociations& assoc;
        ProcessLauncher& launcher;
        SessionHost& host;
        // The installed folder (the manual, the pictures, the delivered
        // sounds) and the user's folder (the invoices).
        ProgramFolders folders;
        StartupSeams seams = {};
        // The session side's part of the one-second main tick.
        std::function<void()> mainTick = {};
        // Let the window paint before the line is opened: starting the line
        // daemon for the first time takes longer than the user should wait
        // for the window.
        bool paintBeforeLine = false;
    };

    explicit ZelvoriApp(Services services);
    ~ZelvoriApp() override;

    // The start-up steps after the hand-over and the folder check. `hidden`:
    // started with "start". `dialogs` defaults to the Qt windows.
    void start(bool hidden, StartupDialogs* dialogs = nullptr);

    StripWindow& window() { return *window_; }
    TimerService::TimerId mainTimer() const { return mainTimer_; }

private:
    static constexpr int kFirstPaintWaitMs = 200;
    void waitForFirstPaint();

    Services s_;
    ManualOpener manual_;
    std::unique_ptr<StripWindow> window_;
    std::unique_ptr<StartupDialogs> ownDialogs_;
    TimerService::TimerId mainTimer_ = 0;
};

}  // namespace zelvori
