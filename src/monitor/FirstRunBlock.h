#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "monitor/StartupDialogs.h"
#include "platform/LocalDateTime.h"
#include "settings/SettingsStore.h"

namespace zelvori {

// The what's-new text shown once after an upgrade from 2.66.
std::string whatsNewText();

// Whether the first-run block is due: "runed" or "readed 2.73" missing.
bool firstRunDue(const SettingsStore& store);

// Whether the system's product name says Windows XP. The first-run advice is
// for any other system: this one, which has no product name, needs its PPP
// options set as the advice says.
bool isXpFamily(const SettingsStore& store);

struct FirstRunEnv {
    // The delivered sounds are named from here.
    std::filesystem::path programFolder;
    LocalDateTime now;
    std::string browserCommand;  // the program that opens "htm" files
    // Where the invoices are kept; empty: the program folder.
    std::filesystem::path userFolder = {};
};

struct FirstRunOutcome {
    std::vector<std::string> movedInvoices;  // old invoice files now in "Facturi"
    std::vector<std::string> keptInPlace;    // not moved: "Facturi" already has a different file
    bool adviceShown = false;
    bool whatsNewShown = false;
    bool billingDayAsked = false;
};

// Moves the old invoice files ("2001" or "2002" in the name) of the user's
// folder into its "Facturi" folder.
void moveOldInvoices(const std::filesystem::path& userFolder, FirstRunOutcome& out);

// The first run of an installation or of a new version: invoice folder, the
// advice, the what's-new box, the defaults, the billing-day question.
FirstRunOutcome runFirstRunBlock(SettingsStore& store, const FirstRunEnv& env,
                                 StartupDialogs& dialogs);

// Any other start, and every session start: the keys that went missing since
// read as their defaults (no question is asked).
void restoreMissingDefaults(SettingsStore& store, const FirstRunEnv& env);

}  // namespace zelvori
