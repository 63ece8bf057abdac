/*
 * Exercises the account list end to end: listing, renaming, deleting, creating and editing
 * phonebook entries, and the tariff file bound to each account in the settings section conturi.
 * The fixture supplies a fake phonebook, settings and a view, and the tests compare all three
 * after each action. Most actions work on the selected account, so a test first fills the list
 * with dunshow() and then calls select(). The second half covers the entry form and where its
 * password may go.
 */
#include <algorithm>

#include "DialFixture.h"

namespace zelvori {
namespace {
using test::DialFixture;

class Accounts : public DialFixture {
protected:
    // Gives the tariff file bound to an account, read straight from the settings rather than
    // through the manager.
    std::string bound(const std::string& name) { return settings.get("conturi", name); }
};

TEST_F(Accounts, DunshowListsAndBindsUnboundAccounts) {
    ras.addEntry("A");
    ras.addEntry("B");
    ras.addEntry("C");
    settings.set("conturi", "B", "$EasyNet.txt");
    // Being bound is not enough to be kept: this file name is replaced by the default below, while
    // the one of B stays.
    settings.set("conturi", "C", "Romtelecom_redus.txt");
    accounts.dunshow();
    EXPECT_EQ(view.combo, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(bound("A"), "$Romtelecom_ASI.txt");
    EXPECT_EQ(bound("B"), "$EasyNet.txt");
    EXPECT_EQ(bound("C"), "$Romtelecom_ASI.txt");
    EXPECT_TRUE(view.panelVisible);
    EXPECT_FALSE(view.tariffOptionsEnabled);
}

TEST_F(Accounts, EmptyPhonebookStillOpensThePanel) {
    accounts.dunshow();
    EXPECT_TRUE(view.combo.empty());
    EXPECT_TRUE(view.panelVisible);
}

TEST_F(Accounts, FirstDunshowReplacesEveryBindingAndKeepsThePanelHidden) {
    ras.addEntry("A");
    // dunshow() would keep this binding, as the first test shows, but firstdunshow() resets it to
    // the default.
    settings.set("conturi", "A", "$EasyNet.txt");
    accounts.firstdunshow();
    EXPECT_EQ(bound("A"), "$Romtelecom_ASI.txt");
    EXPECT_FALSE(view.panelVisible);
}

TEST_F(Accounts, ListHoldsAtMost256) {
    // 300 entries are more than the list takes: the first 256 slots are filled and the rest left
    // out without an error.
    for (int i = 0; i < 300; ++i) ras.addEntry("E" + std::to_string(i));
    accounts.dunshow();
    EXPECT_EQ(view.combo.size(), 256u);
}

TEST_F(Accounts, RenameMovesTheBinding) {
    ras.addEntry("Old");
    accounts.dunshow();
    // Set to something other than the default, so that a binding moved to the new name can be told
    // from one freshly created there.
    settings.set("conturi", "Old", "$EasyNet.txt");
    accounts.select(0);
    std::string title, prompt;
    // The callback stands for the input dialog: it receives title and prompt and returns the typed
    // name, or nothing when cancelled. An empty result from renameAccount means there is nothing
    // to tell the user.
    const std::string refusal =
        accounts.renameAccount([&](const std::string& t, const std::string& p) {
            title = t;
            prompt = p;
            return std::optional<std::string>("New");
        });
    EXPECT_EQ(refusal, "");
    EXPECT_EQ(title, "Dialup");
    EXPECT_EQ(prompt, "Tasteaza noul nume pentru  Old");
    EXPECT_EQ(view.combo, std::vector<std::string>{"New"});
    EXPECT_EQ(bound("New"), "$EasyNet.txt");
    EXPECT_FALSE(settings.has("conturi", "Old"));
}

TEST_F(Accounts, ARefusedRenameKeepsEverythingAndSaysWhy) {
    // The first two cases are refused for the typed name alone, and b clashes with B because case
    // is ignored. The last two are refused by the phonebook, first when it checks the name and
    // then when it renames.
    const struct {
        const char* typed;
        const char* failing;  // the phonebook operation that fails, if any
        const char* refusal;
    } cases[] = {
        {"b", nullptr, "Exista deja un cont cu numele b."},
        {"   ", nullptr, "Tastati numele contului."},
        {"A/B", "validateEntryName", "Numele A/B nu poate fi dat unui cont."},
        {"Z", "renameEntry", "Contul A nu a putut fi redenumit."},
    };
    for (const auto& c : cases) {
        // The cases share one fixture, so the phonebook is emptied and the previous failure lifted
        // before each.
        ras.entries.clear();
        ras.failures.clear();
        ras.addEntry("A");
        ras.addEntry("B");
        accounts.dunshow();
        settings.set("conturi", "A", "$EasyNet.txt");
        accounts.select(0);
        // Makes the named phonebook operation fail with this code.
        if (c.failing) ras.failures[c.failing] = 623;
        // Sorted, so that the comparison depends on the content and not on the order in which the
        // settings list it.
        auto bindings = [&] {
            auto l = settings.list("conturi");
            std::sort(l.begin(), l.end());
            return l;
        };
        const auto before = bindings();
        const std::string refusal =
            accounts.renameAccount([&](const std::string&, const std::string&) {
                return std::optional<std::string>(c.typed);
            });
        EXPECT_EQ(refusal, c.refusal) << c.typed;
        EXPECT_EQ(view.combo, (std::vector<std::string>{"A", "B"})) << c.typed;
        EXPECT_EQ(bindings(), before) << c.typed;
    }
}

TEST_F(Accounts, CancelledRenameKeepsTheBindingAndTheList) {
    ras.addEntry("A");
    accounts.dunshow();
    settings.set("conturi", "A", "$EasyNet.txt");
    accounts.select(0);
    // Cleared by hand because dunshow() has set it: if the list were rebuilt, it would be true
    // again.
    view.panelVisible = false;
    EXPECT_EQ(accounts.renameAccount([](const std::string&, const std::string&) {
        return std::optional<std::string>();
    }),
              "");
    EXPECT_EQ(bound("A"), "$EasyNet.txt");
    EXPECT_FALSE(view.panelVisible);  // not rebuilt
    // The phonebook must not even be asked, which the unchanged list alone would not prove.
    EXPECT_TRUE(ras.calls.end() == std::find(ras.calls.begin(), ras.calls.end(), "renameEntry"));
}

TEST_F(Accounts, FailedRenameKeepsTheOldBinding) {
    ras.addEntry("A");
    accounts.dunshow();
    settings.set("conturi", "A", "$EasyNet.txt");
    accounts.select(0);
    ras.failures["renameEntry"] = 623;
    accounts.renameAccount(
        [](const std::string&, const std::string&) { return std::optional<std::string>("Z"); });
    // The binding may move only after the phonebook has accepted the new name. Otherwise the
    // account would lose its tariff and a binding without an account would remain.
    EXPECT_EQ(bound("A"), "$EasyNet.txt");
    EXPECT_FALSE(settings.has("conturi", "Z"));
}

TEST_F(Accounts, RenameWithoutSelectionOnlyRebuilds) {
    ras.addEntry("A");
    bool asked = false;
    // With nothing selected there is no account to name in the prompt, so the callback is never
    // called, yet the panel is still rebuilt and shown.
    accounts.renameAccount([&](const std::string&, const std::string&) {
        asked = true;
        return std::optional<std::string>("Z");
    });
    EXPECT_FALSE(asked);
    EXPECT_TRUE(view.panelVisible);
}

TEST_F(Accounts, DeleteRemovesEntryAndBindingSoANewOneStartsDefault) {
    ras.addEntry("A");
    accounts.dunshow();
    settings.set("conturi", "A", "$EasyNet.txt");
    accounts.select(0);
    accounts.deleteAccount();
    EXPECT_TRUE(ras.entries.empty());
    // If the binding outlived the account, a later account of the same name would silently take
    // over its tariff, since existing bindings are kept.
    EXPECT_FALSE(settings.has("conturi", "A"));
    ras::EntryProperties e;
    e.name = "A";
    accounts.newAccount(e);
    EXPECT_EQ(bound("A"), "$Romtelecom_ASI.txt");
}

TEST_F(Accounts, DeleteWithoutSelectionRemovesNothing) {
    ras.addEntry("A");
    accounts.dunshow();
    // dunshow() leaves nothing selected, so this must not fall back to the first entry.
    accounts.deleteAccount();
    EXPECT_EQ(ras.entries.size(), 1u);
    EXPECT_EQ(bound("A"), "$Romtelecom_ASI.txt");
}

TEST_F(Accounts, EditNeedsASelectionAndDoesNotRebuild) {
    ras.addEntry("A");
    accounts.dunshow();
    ras::EntryProperties e;
    e.userName = "zed";
    accounts.editAccount(e);
    // The name user comes from the fake phonebook's default entry: the edit without a selection
    // was dropped.
    EXPECT_EQ(ras.entries[0].params.userName, "user");
    accounts.select(0);
    view.panelVisible = false;
    // The properties carry no name, so the entry to change is found through the selection.
    accounts.editAccount(e);
    EXPECT_EQ(ras.entries[0].params.userName, "zed");
    EXPECT_FALSE(view.panelVisible);
}

}  // namespace
}  // namespace zelvori

namespace zelvori {
namespace {

class AccountForms : public test::DialFixture {
protected:
    // Builds a form that passes every check, so that each case spoils just one field.
    EntryForm form(const std::string& name, const std::string& number = "0860") {
        EntryForm f;
        f.name = name;
        f.phoneNumber = number;
        f.userName = "ana";
        f.password = "typed-secret";
        return f;
    }
};

TEST_F(AccountForms, InputIsCheckedWithMessagesForTheUser) {
    ras.addEntry("Acasa");
    struct Case {
        EntryForm form;
        bool isNew;
        const char* error;
    };
    // The name is compared without regard to case, so acasa clashes with Acasa. The last case
    // passes because an account being edited may keep the name it already has.
    const Case cases[] = {
        {form(""), true, "Tastati numele contului."},
        {form("  "), true, "Tastati numele contului."},
        {form("Nou", ""), true, "Tastati numarul de telefon."},
        {form("acasa"), true, "Exista deja un cont cu numele acasa."},
        {form(std::string(300, 'n')), true, "Numele contului este prea lung."},
        {form("Nou"), true, ""},
        {form("Acasa"), false, ""},  // editing keeps its own name
    };
    for (const Case& c : cases) {
        EXPECT_EQ(accounts.entryFormError(c.form, c.isNew), c.error) << c.form.name;
    }
    // A line that makes broadband accounts without a number takes a new one so.
    ras.numberlessEntries = true;
    EXPECT_EQ(accounts.entryFormError(form("Nou", ""), true), "");
    // Only the need for a number is lifted, a name is still required.
    EXPECT_EQ(accounts.entryFormError(form("", ""), true), "Tastati numele contului.");
}

TEST_F(AccountForms, TheEditFormNeverCarriesTheStoredPassword) {
    ras.addEntry("Acasa", "ion", "stored-secret");
    ras.entries[0].params.phoneNumber = "0860";
    accounts.dunshow();
    EXPECT_FALSE(accounts.selectedEntryForm().has_value());  // nothing selected
    accounts.select(0);
    const auto f = accounts.selectedEntryForm();
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->name, "Acasa");
    EXPECT_EQ(f->phoneNumber, "0860");
    EXPECT_EQ(f->userName, "ion");
    // The password field stays empty and passwordStored alone tells the dialog that one exists.
    EXPECT_EQ(f->password, "");
    EXPECT_TRUE(f->passwordStored);
}

TEST_F(AccountForms, EditingWithAnEmptyPasswordKeepsTheStoredOne) {
    ras.addEntry("Acasa", "ion", "stored-secret");
    accounts.dunshow();
    accounts.select(0);
    EntryForm f = *accounts.selectedEntryForm();
    f.phoneNumber = "0861";
    // An empty password field means unchanged, not removed. This fits the form, which never shows
    // the stored one and would otherwise wipe it on each edit.
    accounts.editAccount(std::optional(f));
    EXPECT_EQ(ras.entries[0].params.phoneNumber, "0861");
    EXPECT_EQ(ras.entries[0].params.password, "stored-secret");
    // The same form is sent again with a password typed in, and now the stored one is replaced.
    // The selection is still valid because editing does not rebuild the list.
    f.password = "new-secret";
    accounts.editAccount(std::optional(f));
    EXPECT_EQ(ras.entries[0].params.password, "new-secret");
}

TEST_F(AccountForms, ANewAccountGoesToThePhonebookAndItsPasswordNowhereElse) {
    accounts.newAccount(std::optional(form("Nou")));
    ASSERT_EQ(ras.entries.size(), 1u);
    EXPECT_EQ(ras.entries[0].params.password, "typed-secret");
    EXPECT_EQ(view.combo, std::vector<std::string>{"Nou"});
    EXPECT_EQ(settings.get("conturi", "Nou"), "$Romtelecom_ASI.txt");
    // Looks through the values of these settings sections, since a password kept there would lie
    // outside the phonebook.
    for (const char* section : {"Startup", "conturi", "CurentConexion"}) {
        for (const auto& [key, value] : settings.list(section)) {
            EXPECT_EQ(value.find("typed-secret"), std::string::npos) << section << "/" << key;
        }
    }
}

TEST_F(AccountForms, ACancelledDialogChangesNothing) {
    ras.addEntry("Acasa");
    accounts.dunshow();
    accounts.select(0);
    // An empty optional stands for a dialog closed without confirming, for a new account as well
    // as for an edit.
    accounts.newAccount(std::optional<EntryForm>());
    accounts.editAccount(std::optional<EntryForm>());
    EXPECT_EQ(ras.entries.size(), 1u);
    EXPECT_EQ(ras.entries[0].params.password, "pw");
}

}  // namespace
}  // namespace zelvori
