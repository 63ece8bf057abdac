/*
 * Runs the start-up work that is due while either of two marker values is missing from the
 * settings: it files old invoices into a subfolder, shows one-time notices, fills in defaults and
 * asks for the billing day. Each step adds to one outcome, which tells the caller what was moved,
 * kept or shown. Settings and dialogs are passed in, and the file work uses error codes for most
 * calls, so a file that cannot be moved is skipped.
 */
#include "monitor/FirstRunBlock.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "monitor/FirstRunDefaults.h"
#include "platform/RegistryAccess.h"

namespace zelvori {

namespace fs = std::filesystem;

std::string whatsNewText() {
    const char* lines[] = {
        "Ce e nou in aceasta versiune?",
        "",
        "- Bug Fixed: Acum Zelvori functioneaza si cand Windows-ul este setat pe romana.Inainte "
        "mergea doar pe engleza",
        "- Bug Fixed: Acum timerul se opreste daca deconectarea are loc inainte de conectarea in "
        "mod data la server(adica cand parola e gresita sau altcineva va foloseste contul)",
        "- Add         : Noi sunete la conectare/deconectare si posibilitatea de a alege dvs "
        "aceste sunete",
        "- Add         : Apasand tasta F11 va conectati automat la ultimul cont folosit iar cu "
        "tasta F12 va deconectati!",
        "- Add         : Se poate verifica care din prietenii dvs ce folosesc Yahoo Messenger sunt "
        "online,fara sa aveti cont yahoo sau sa va logati!",
    };
    std::string text = lines[0];
    // The separator goes before each line but the first, so the text has no trailing "\r", and the
    // empty second entry becomes a blank line.
    for (std::size_t i = 1; i < std::size(lines); ++i) text += std::string("\r") + lines[i];
    return text;
}

bool firstRunDue(const SettingsStore& store) {
    // Either value missing is enough: with "runed" present but "readed 2.73" absent, the block is
    // due again.
    return !store.has(SettingsStore::kStartup, "runed") ||
           !store.has(SettingsStore::kStartup, "readed 2.73");
}

bool isXpFamily(const SettingsStore& store) {
    const std::string product =
        ReadRegistryString(store.registry(), RegRoot::HKEY_LOCAL_MACHINE,
                           "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "ProductName");
    // The match is case-sensitive, and an empty product name counts as not XP.
    return product.find("XP") != std::string::npos;
}

namespace {

FirstRunContext contextOf(const FirstRunEnv& env) {
    FirstRunContext ctx;
    ctx.programFolder = env.programFolder.string();
    ctx.now = env.now;
    ctx.sessionTimeText = "";
    ctx.browserCommand = env.browserCommand;
    return ctx;
}

bool sameContents(const fs::path& a, const fs::path& b) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    // A file that cannot be opened counts as different, so the caller keeps the source.
    if (!fa || !fb) return false;
    return std::equal(std::istreambuf_iterator<char>(fa), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(fb), std::istreambuf_iterator<char>());
}

}  // namespace

void moveOldInvoices(const fs::path& folder, FirstRunOutcome& out) {
    std::error_code ec;
    const fs::path facturi = folder / "Facturi";
    fs::create_directories(facturi, ec);
    // Paths are collected before anything is removed, since changing a folder while iterating over
    // it leaves open what the iterator still sees.
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string name = entry.path().filename().string();
        if (name.find("2001") != std::string::npos || name.find("2002") != std::string::npos) {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    for (const fs::path& src : found) {
        const fs::path dst = facturi / src.filename();
        // An invoice already in "Facturi" is never overwritten by a different one.
        if (fs::exists(dst, ec) && !sameContents(src, dst)) {
            out.keptInPlace.push_back(src.filename().string());
            continue;
        }
        // An identical copy already there skips the copying and only the source is removed, which
        // also completes an earlier move whose removal failed. A failed copy leaves the source
        // untouched and in neither list.
        if (!fs::exists(dst, ec) && !fs::copy_file(src, dst, ec)) continue;
        if (fs::remove(src, ec)) out.movedInvoices.push_back(src.filename().string());
    }
}

FirstRunOutcome runFirstRunBlock(SettingsStore& store, const FirstRunEnv& env,
                                 StartupDialogs& dialogs) {
    FirstRunOutcome out;
    store.setStartup("runed", "0");
    moveOldInvoices(env.userFolder.empty() ? env.programFolder : env.userFolder, out);

    if (!store.has(SettingsStore::kStartup, "avertizat")) {
        // Set before the XP test, so an XP system is marked as well and the advice is not
        // considered again.
        store.setStartup("avertizat", "1");
        if (!isXpFamily(store)) {
            dialogs.showAdvice();
            out.adviceShown = true;
        }
    }
    if (store.has(SettingsStore::kStartup, "readed 2.66")) {
        dialogs.information(whatsNewText());
        out.whatsNewShown = true;
    }

    const auto ask = applyFirstRunDefaults(store, contextOf(env));
    if (std::find(ask.begin(), ask.end(), "theday") != ask.end()) {
        dialogs.askBillingDay();
        out.billingDayAsked = true;
    }
    return out;
}

void restoreMissingDefaults(SettingsStore& store, const FirstRunEnv& env) {
    // The context argument selects the other overload, so this does not call itself.
    restoreMissingDefaults(store, contextOf(env));
}

}  // namespace zelvori
