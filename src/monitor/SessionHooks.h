#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "monitor/WindowForm.h"

namespace zelvori {

// What the window and the other parts of the program hook into the session
// monitor; each may be left empty.
struct SessionHooks {
    // The figures changed (a pulse, a new second, an interval, a session edge).
    std::function<void()> changed;
    // The settings load of the session start (regini and optionini); without
    // it the invoice side reloads its totals and runs the day change.
    std::function<void()> reloadSettings;
    // The takeover starts the browser and the program list.
    std::function<void()> launchOnConnect;
    // A tariff file could not be loaded: the message for the user.
    std::function<void(const std::string&)> tariffError;
    // A tariff file was loaded; true for a euro tariff.
    std::function<void(bool)> tariffLoaded;
    // A pulse was paid by the boundary timer this many ms after its boundary.
    std::function<void(std::int64_t)> pulsePaid;
    // A connection was confirmed or taken over and "showonconect" asks the
    // window to change form: the mini window or the notification-area icon.
    std::function<void(WindowForm)> windowForm;
    // The connection was confirmed, or taken over: the update check may run.
    std::function<void()> connectionConfirmed;
    // The session end ran (once a session): the window puts away what only
    // a timed session shows.
    std::function<void()> sessionEnded;
    // The session's record could not be saved: the text for the user, who
    // is told at once (a crash now would lose the session).
    std::function<void(const std::string&)> notice;

    void notifyChanged() const {
        if (changed) changed();
    }
};

}  // namespace zelvori
