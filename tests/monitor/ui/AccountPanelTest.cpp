/*
 * Drives a real AccountPanel with simulated mouse clicks and reads the result back from its child
 * widgets, which are found by object name. The panel runs on a fake host, a fake text editor and
 * scripted dialogs, over a real settings store and tariff files in temporary folders. A click can
 * show up in four places: the widgets, the account's tariff file in the store's "conturi" section,
 * the host's record of selections, and the collected error messages. The fixture is built anew
 * before each test slot and torn down after it, so slots share nothing but the member objects that
 * init() resets. Two slots leave the script aside and work the real delete question and the real
 * entry dialog.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <fstream>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include "FailingProgramOnPath.h"
#include "FakeAccountHost.h"
#include "FakeFileTypeAssociations.h"
#include "FakeProcessLauncher.h"
#include "FakeTextEditor.h"
#include "FakeTimerService.h"
#include "TempDir.h"
#include "monitor/DisplayPresenter.h"
#include "monitor/ui/AccountDialogs.h"
#include "monitor/ui/AccountPanel.h"
#include "monitor/ui/EntryDialog.h"
#include "monitor/ui/ImageButton.h"
#include "monitor/ui/QtAccountDialogs.h"
#include "platform/DesktopTextEditor.h"
#include "platform/PosixProcessLauncher.h"
#include "platform/Registry.h"
#include "settings/SettingsStore.h"

using namespace zelvori;

namespace {

// Answers the panel's dialogs from a script and records what they were shown.
class ScriptedDialogs : public AccountDialogs {
public:
    // Left empty, it stands for a dialog the user cancelled; the same goes for `inputAnswer`.
    std::optional<EntryForm> answer;
    std::optional<std::string> inputAnswer;
    std::vector<EntryForm> shownForEdit;
    std::vector<std::string> checkErrors;  // what `check` said of the answer
    std::vector<std::pair<std::string, std::string>> prompts;
    std::vector<std::string> questions;
    // Deletion is refused unless a test sets this, so a test that wants an account deleted has to
    // say so first.
    bool questionAnswer = false;

    std::optional<EntryForm> newEntry(QWidget*, const Check& check) override {
        return checked(check);
    }
    std::optional<EntryForm> editEntry(QWidget*, const EntryForm& current,
                                       const Check& check) override {
        // Recorded before the answer is looked at, so a test sees what the panel filled in even
        // when the script then cancels.
        shownForEdit.push_back(current);
        return checked(check);
    }
    std::optional<std::string> inputBox(QWidget*, const std::string& title,
                                        const std::string& prompt) override {
        prompts.emplace_back(title, prompt);
        return inputAnswer;
    }
    bool question(QWidget*, const std::string&, const std::string& text) override {
        questions.push_back(text);
        return questionAnswer;
    }

private:
    // Runs the panel's own check on the scripted form, as a real dialog would on its input. With
    // no answer set the check is not called and `checkErrors` does not grow. A form named "acasa"
    // while "Acasa" exists records the refusal text and comes back as nullopt, which the panel
    // can't tell from a cancel.
    std::optional<EntryForm> checked(const Check& check) {
        if (!answer) return std::nullopt;
        const std::string why = check(*answer);
        checkErrors.push_back(why);
        // A dialog keeps asking until the input passes; here it gives up.
        if (!why.empty()) return std::nullopt;
        return answer;
    }
};

}  // namespace

// One object of this class runs all the slots, so whatever a slot changes lasts until init() or
// cleanup() resets it. `editor_` and `dialogs_` are plain members declared before the panel,
// because the panel keeps pointers to them.
class AccountPanelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempConfigHome> home_;
    std::unique_ptr<test::TempDir> folder_;
    std::unique_ptr<Registry> reg_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<DisplayPresenter> presenter_;
    std::unique_ptr<test::FakeAccountHost> host_;
    test::FakeTextEditor editor_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<AccountPanel> panel_;
    std::vector<QString> messages_;
    // Lei for one euro. The panel gets a function that returns this member, so it reads the value
    // when it needs it and not once at construction.
    double rate_ = 41000;

    SettingsStore& store() { return *store_; }
    // Searches the whole tree under the panel, not just its direct children. A wrong name stops
    // the test program at once, so callers use the pointer without a null check. The object names
    // are therefore a contract: renaming a widget in the panel breaks these tests at run time, not
    // when they are built.
    template <typename T>
    T* child(const char* name) {
        T* w = panel_->findChild<T*>(name);
        if (!w) qFatal("no child %s", name);
        return w;
    }
    QString text(const char* label) { return child<QLabel>(label)->text(); }
    // The name of the tariff file the account is bound to, as the store holds it.
    std::string bound(const std::string& account) { return store().get("conturi", account); }

    // Creates the missing parent folders first. Binary mode keeps the CR LF of the default text as
    // written on every platform.
    void writeFile(const std::filesystem::path& p,
                   const std::string& text = "|00-23-060  139\r\n") {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

    // The user picks the list's entry `index`.
    void choose(int index) {
        auto* combo = child<QComboBox>("combo");
        combo->setCurrentIndex(index);
        // Setting the index from code does not emit `activated`, which Qt keeps for a choice made
        // by the user, so it is emitted by hand. It also goes out when the index has not changed,
        // and the slots that choose the same account twice depend on that.
        emit combo->activated(index);
    }
    // Clicks near the top left corner, not in the centre: a radio button takes clicks on its
    // indicator and label, and the centre of a wide one with a short label may lie outside both. A
    // disabled widget does not react to the click.
    void leftClick(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4)); }
    // The order matters: the host's account list is filled from the fake line, then copied into
    // the panel, then the panel is shown. Without the last step isVisible() would be false for
    // every child, whatever the panel did with it. A test that adds an account after init() calls
    // this again to have it listed.
    void showPanel() {
        host_->accounts.dunshow();
        panel_->sync(host_->view);
        panel_->show();
    }

private slots:
    // Qt Test calls this before each slot. The temporary config home has to exist before the
    // default registry is opened, and the registry before the store that refers to it.
    void init() {
        home_ = std::make_unique<test::TempConfigHome>();
        folder_ = std::make_unique<test::TempDir>();
        reg_ = Registry::openDefault().registry;
        store_ = std::make_unique<SettingsStore>(*reg_);
        // Starts the display in euro. It is written before the presenter is built; a later change
        // from outside the panel is followed by a reload(), as in
        // choosingAnAccountShowsItsTariffAndMonth.
        store().setStartup("state", "$");
        presenter_ = std::make_unique<DisplayPresenter>(store());
        host_ = std::make_unique<test::FakeAccountHost>(store());
        // Assigned over instead of created again: the objects keep their addresses while their
        // records from the previous slot are dropped.
        editor_ = test::FakeTextEditor{};
        dialogs_ = ScriptedDialogs{};
        for (const char* f : {"$Romtelecom_ASI.txt", "$Romtelecom_normal.txt", "$EasyNet.txt"}) {
            writeFile(folder_->path() / "Tarife" / f);
        }
        // The file name has two spaces after "creati". The slots that expect this file to be
        // opened spell it the same way.
        writeFile(folder_->path() / "Cum sa creati  un fisier tarif.txt", "how to");
        panel_ = std::make_unique<AccountPanel>(
            AccountPanel::Services{*host_, store(), *presenter_, &editor_, folder_->path(),
                                   [this] { return rate_; }},
            1.0, nullptr);
        // From here on the account buttons get their answers from the script, so a click does not
        // leave a window waiting for a user.
        panel_->setDialogs(&dialogs_);
        // The size that thePanelHasItsControlsTextsAndTips checks the widgets' places against.
        panel_->resize(333, 139);
        messages_.clear();
        // Collects the text of each error and drops its title, so a test can compare the whole
        // list, order and number included.
        panel_->critical = [this](const QString&, const QString& m) { messages_.push_back(m); };
        // The list order gives the indexes used throughout: 0 is "Acasa", with a user name and a
        // stored password, and 1 is "Birou", with neither.
        host_->ras.addEntry("Acasa", "ion", "stored-secret");
        host_->ras.addEntry("Birou");
        host_->slot = TariffSlotInfo{0.0139, 60};
        // "Birou" gets no totals, so its caption is expected to be the bare name.
        host_->totals["Acasa"] = AccountMonthTotals{1.5, "1.5", "1:02:03"};
        showPanel();
    }

    // Runs after each slot, failed ones too. The panel goes first because it refers to the host,
    // the store and the presenter; the store goes before the registry it was built on, and the
    // registry before the folder that holds it.
    void cleanup() {
        panel_.reset();
        host_.reset();
        presenter_.reset();
        store_.reset();
        reg_.reset();
        home_.reset();
        folder_.reset();
    }

    void thePanelHasItsControlsTextsAndTips() {
        QCOMPARE(panel_->objectName(), QString("dun"));
        QCOMPARE(child<QComboBox>("combo")->count(), 2);
        // Image9, which deletes the chosen account, is expected to have an empty tip.
        const std::pair<const char*, const char*> buttons[] = {{"Image8", "Formeaza numarul"},
                                                               {"Image11", "Creaza cont nou"},
                                                               {"Image10", "Modifica setari cont"},
                                                               {"Image15", "Redenumeste contul"},
                                                               {"Image9", ""}};
        for (auto [name, tip] : buttons) {
            auto* b = child<ImageButton>(name);
            QCOMPARE(b->toolTip(), QString(tip));
            QVERIFY2(!b->pixmap().isNull(), name);
        }
        QCOMPARE(child<QLabel>("infknt")->toolTip(),
                 QString("Suma si timpul petrecut pe acest cont"));
        QCOMPARE(child<QLabel>("tarif")->toolTip(), QString("Tariful in acest moment"));
        const std::tuple<const char*, const char*, const char*> options[] = {
            {"normal", "Normal", "Tarif normal"},
            {"special", "tarif ASI", "Tarif Acces Special Internet"},
            {"altul", "Altul..", "Alege un fisier tarif"}};
        for (auto [name, caption, tip] : options) {
            auto* o = child<QRadioButton>(name);
            QCOMPARE(o->text(), QString(caption));
            QCOMPARE(o->toolTip(), QString(tip));
            QVERIFY2(!o->isEnabled(), name);  // until an account is chosen
        }
        QCOMPARE(child<QLineEdit>("filename")->text(), QString("numele fisierului"));
        QCOMPARE(child<QPushButton>("Command3")->text(), QString("OK"));
        QCOMPARE(child<QPushButton>("Command1")->text(), QString("Editeaza"));
        QCOMPARE(child<QPushButton>("Command2")->text(), QString("Nou"));
        // The tariff file chooser (Picture2) and the file name box stay hidden until the "altul"
        // option is in use.
        QVERIFY(!child<QFrame>("Picture2")->isVisible());
        QVERIFY(!child<QLineEdit>("filename")->isVisible());
        // Everything fits the panel.
        for (QWidget* w : panel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Direct children are enough and are the right ones to take: geometry() is relative to
            // the parent, so a deeper widget's rectangle could not be compared with the panel's.
            // Hidden children are checked as well.
            QVERIFY2(QRect(0, 0, 333, 139).contains(w->geometry()), qPrintable(w->objectName()));
        }
    }

    void choosingAnAccountShowsItsTariffAndMonth() {
        choose(0);
        QCOMPARE(host_->selections, std::vector<int>{0});
        QVERIFY(child<QLabel>("tarif")->isVisible());
        QCOMPARE(text("tarif"), QString(" 0.0139 € la 1 min"));
        QCOMPARE(text("infknt"),
                 " Acasa" + QString(12, ' ') + "1.5 €" + QString(12, ' ') + "1:02:03");
        // The test bound no file to this account, and the panel shows it on the ASI tariff, the
        // same default that "OK" without a chosen file falls back to.
        QVERIFY(child<QRadioButton>("special")->isChecked());
        QVERIFY(child<QRadioButton>("normal")->isEnabled());

        store().setStartup("state", "lei");
        // The presenter reads the changed setting here, and choosing the same account again makes
        // the panel write its captions anew.
        presenter_->reload();
        choose(0);
        QCOMPARE(text("tarif"), QString(" 678 lei la 1 min"));  // 0.0139 x 41000 x 1.19 = 678.2
    }

    // During a session the panel shows the chosen account's tariff, not the
    // one the session is priced on.
    void aChoiceDuringASessionShowsTheChosenAccountsTariff() {
        // The fake keeps two kinds of prices: `slot`, which the running session is priced on, and
        // `tariffSlots`, looked up by tariff file name. The panel must show the second here and
        // leave the first alone. With no session running, okWithAnotherFileShowsItsPricesAtOnce
        // expects `slot` itself to change.
        host_->sessionTimed = true;
        host_->tariffSlots["$EasyNet.txt"] = TariffSlotInfo{0.05, 30};
        store().set("conturi", "Birou", "$EasyNet.txt");
        choose(1);
        QCOMPARE(text("tarif"), QString::fromUtf8(" 0.05 € la 30 s"));
        QCOMPARE(host_->slot->price, 0.0139);  // the session's, untouched
    }

    void anAccountBoundElsewhereShowsItsFileName() {
        store().set("conturi", "Birou", "$EasyNet.txt");
        choose(1);
        // A bound file that belongs to neither of the two fixed options checks "altul" and brings
        // up the box with its name.
        QVERIFY(child<QRadioButton>("altul")->isChecked());
        QVERIFY(child<QLineEdit>("filename")->isVisible());
        QCOMPARE(child<QLineEdit>("filename")->text(), QString("$EasyNet.txt"));
        QCOMPARE(text("infknt"), QString(" Birou"));  // no invoice file: no totals
    }

    void aLeiTariffSwitchesTheDisplayToLei() {
        // The price is now in lei, so it is shown as it stands, 500, with neither exchange rate
        // nor tax applied. The 90 seconds read "1m si 30 s", where 60 read "1 min" and 30 read "30
        // s". The display setting in the store is changed as well, which is why the second choice
        // emits no signal.
        host_->euro = false;
        host_->slot = TariffSlotInfo{500, 90};
        QSignalSpy switched(panel_.get(), &AccountPanel::currencySwitched);
        choose(0);
        QCOMPARE(switched.count(), 1);
        QCOMPARE(store().startup("state"), std::string("lei"));
        QCOMPARE(text("tarif"), QString(" 500 lei la 1m si 30 s"));
        choose(0);
        QCOMPARE(switched.count(), 1);  // already in lei
    }

    void optionClicksBindAndReload() {
        choose(0);
        leftClick(child<QRadioButton>("normal"));
        QCOMPARE(bound("Acasa"), std::string("$Romtelecom_normal.txt"));
        // A click on an option binds the file and then selects the same account again, so that the
        // new file's price is loaded: one selection from choose(), one more from each option
        // click.
        QCOMPARE(host_->selections, (std::vector<int>{0, 0}));
        QVERIFY(child<QRadioButton>("normal")->isChecked());
        QVERIFY(!child<QRadioButton>("special")->isChecked());
        leftClick(child<QRadioButton>("special"));
        QCOMPARE(bound("Acasa"), std::string("$Romtelecom_ASI.txt"));
        QCOMPARE(host_->selections.size(), std::size_t(3));
        QVERIFY(child<QRadioButton>("special")->isChecked());
    }

    void theFileChooserBindsTheClickedFileOnOk() {
        const std::string before = bound("Acasa");
        choose(0);
        leftClick(child<QRadioButton>("altul"));
        QVERIFY(child<QFrame>("Picture2")->isVisible());
        QVERIFY(child<QLineEdit>("filename")->isVisible());
        auto* list = child<QListWidget>("File1");
        QCOMPARE(list->count(), 3);
        // init() writes this file last, yet it is expected first: the chooser sorts the names and
        // does not rely on the order the folder gives.
        QCOMPARE(list->item(0)->text(), QString("$EasyNet.txt"));
        // A file added since is listed the next time the chooser opens.
        writeFile(folder_->path() / "Tarife" / "mine.txt");
        // The option is already checked, so this click emits no `toggled`. The chooser has to
        // react to the click itself to read the folder again.
        leftClick(child<QRadioButton>("altul"));
        QCOMPARE(list->count(), 4);

        // An item view takes mouse events on its viewport, and visualItemRect() is in viewport
        // coordinates too. A click sent to the list widget itself would not reach the item.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        QCOMPARE(child<QLineEdit>("filename")->text(), QString("$EasyNet.txt"));
        QCOMPARE(bound("Acasa"), before);  // only "OK" binds
        leftClick(child<QPushButton>("Command3"));
        QVERIFY(!child<QFrame>("Picture2")->isVisible());
        QCOMPARE(bound("Acasa"), std::string("$EasyNet.txt"));
    }

    void okWithoutAChosenFileBindsTheDefault() {
        store().set("conturi", "Acasa", "$EasyNet.txt");
        choose(0);
        leftClick(child<QRadioButton>("altul"));
        // The box shows the bound file when the chooser opens, but that does not count as a
        // choice, and neither does typing in it. With nothing picked in the list, "OK" replaces
        // "$EasyNet.txt" by the default file.
        QTest::keyClicks(child<QLineEdit>("filename"), "x");
        QCOMPARE(bound("Acasa"), std::string("$EasyNet.txt"));  // no edit is bound before OK
        const auto before = host_->selections.size();
        leftClick(child<QPushButton>("Command3"));
        QCOMPARE(bound("Acasa"), std::string("$Romtelecom_ASI.txt"));
        QCOMPARE(host_->selections.size(), before + 1);
        QVERIFY(child<QRadioButton>("special")->isChecked());
    }

    void theChooserNeedsAnAccount() {
        leftClick(child<QRadioButton>("altul"));  // disabled before a choice
        // Calls the handler directly, past the disabled button, to show that it checks for a
        // chosen account on its own.
        panel_->otherPressed();
        QVERIFY(!child<QFrame>("Picture2")->isVisible());
    }

    void editeazaOpensOnlyAListedFileInsideTarife() {
        choose(0);
        leftClick(child<QRadioButton>("altul"));
        leftClick(child<QPushButton>("Command1"));
        QVERIFY(editor_.opened.empty());  // no file chosen
        // A name typed into the box is never what gets opened.
        QTest::keyClicks(child<QLineEdit>("filename"), "/../../etc/passwd");
        leftClick(child<QPushButton>("Command1"));
        QVERIFY(editor_.opened.empty());

        auto* list = child<QListWidget>("File1");
        // In the sorted list row 1 is the ASI file, after "$EasyNet.txt". The list's current row
        // decides what is opened, not the text in the box.
        list->setCurrentRow(1);
        leftClick(child<QPushButton>("Command1"));
        QCOMPARE(editor_.opened.size(), std::size_t(1));
        QCOMPARE(editor_.opened[0], folder_->path() / "Tarife" / "$Romtelecom_ASI.txt");

        // The list still shows the file after it is gone from the folder. Its existence is checked
        // at the click, so the user gets a message and the editor is not called.
        std::filesystem::remove(folder_->path() / "Tarife" / "$Romtelecom_ASI.txt");
        leftClick(child<QPushButton>("Command1"));
        QCOMPARE(editor_.opened.size(), std::size_t(1));
        QCOMPARE(messages_.size(), std::size_t(1));
        QVERIFY(messages_[0].endsWith("$Romtelecom_ASI.txt nu exista!!!"));
    }

    // Installed for every user: the list joins the delivered files and his
    // own, and "Editeaza" on a delivered one opens his copy of it.
    void installedTheListJoinsBothFoldersAndEditeazaChangesTheUsersCopy() {
        test::TempDir user;
        writeFile(user.path() / "Tarife" / "Mine.txt");
        writeFile(user.path() / "Tarife" / "$easynet.txt");  // his own, of a delivered name
        // A new panel starts without the scripted dialogs, the size and the message collector that
        // init() gave the first one, so they are set again below.
        panel_ = std::make_unique<AccountPanel>(
            AccountPanel::Services{*host_, store(), *presenter_, &editor_,
                                   ProgramFolders(folder_->path(), user.path()),
                                   [this] { return rate_; }},
            1.0, nullptr);
        panel_->setDialogs(&dialogs_);
        panel_->resize(333, 139);
        panel_->critical = [this](const QString&, const QString& m) { messages_.push_back(m); };
        showPanel();
        choose(0);
        leftClick(child<QRadioButton>("altul"));
        auto* list = child<QListWidget>("File1");
        QStringList names;
        for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
        // The user's "$easynet.txt" takes the place of the delivered "$EasyNet.txt": the names are
        // matched without regard to case and the user's spelling is shown. The order does regard
        // case: after "$", the capital R comes before the small e, so both "$R" names precede
        // "$easynet.txt".
        QCOMPARE(names, (QStringList{"$Romtelecom_ASI.txt", "$Romtelecom_normal.txt",
                                     "$easynet.txt", "Mine.txt"}));

        // Row 0 exists in the delivered folder alone. "Editeaza" has to make a copy in the user's
        // folder first and open that one, which the check for a regular file confirms.
        list->setCurrentRow(0);
        leftClick(child<QPushButton>("Command1"));
        QCOMPARE(editor_.opened.size(), std::size_t(1));
        QCOMPARE(editor_.opened[0], user.path() / "Tarife" / "$Romtelecom_ASI.txt");
        QVERIFY(std::filesystem::is_regular_file(editor_.opened[0]));
        QVERIFY(messages_.empty());

        leftClick(child<QPushButton>("Command2"));  // the how-to is the delivered one
        QCOMPARE(editor_.opened.back(), folder_->path() / "Cum sa creati  un fisier tarif.txt");
        // The panel was given paths inside `user`, a local folder that is gone when this slot
        // returns, before cleanup() runs. So the panel is dropped here.
        panel_.reset();
    }

    void nouOpensAnEmptyEditorThenTheHowTo() {
        choose(0);
        leftClick(child<QRadioButton>("altul"));
        leftClick(child<QPushButton>("Command2"));
        QCOMPARE(editor_.opened.size(), std::size_t(2));
        // An empty path is how the panel asks the editor for a new, empty document.
        QVERIFY(editor_.opened[0].empty());
        QCOMPARE(editor_.opened[1], folder_->path() / "Cum sa creati  un fisier tarif.txt");
        QVERIFY(messages_.empty());

        editor_.fail = true;
        leftClick(child<QPushButton>("Command2"));
        // A single message: when the empty editor can't be opened, the how-to does not add a
        // second complaint.
        QCOMPARE(messages_.size(), std::size_t(1));
        QCOMPARE(messages_[0], QString("no editor"));
    }

    void newAccountThroughTheDialog() {
        EntryForm f;
        f.name = "Nou";
        f.phoneNumber = "0860";
        f.userName = "ana";
        f.password = "typed-secret";
        dialogs_.answer = f;
        leftClick(child<ImageButton>("Image11"));
        QCOMPARE(dialogs_.checkErrors, std::vector<std::string>{""});
        QCOMPARE(child<QComboBox>("combo")->count(), 3);
        QCOMPARE(host_->ras.entries.back().params.password, std::string("typed-secret"));
        QCOMPARE(bound("Nou"), std::string("$Romtelecom_ASI.txt"));
        // The password belongs to the line's account entry and must not reach the settings store.
        // Both keys and values are searched.
        for (const char* section : {"Startup", "conturi", "CurentConexion", "Curs Dolar"}) {
            for (const auto& [key, value] : store().list(section)) {
                QVERIFY2(value.find("typed-secret") == std::string::npos, key.c_str());
                QVERIFY2(key.find("typed-secret") == std::string::npos, key.c_str());
            }
        }

        // A name already used is refused with a message, and nothing is created.
        f.name = "acasa";
        dialogs_.answer = f;
        leftClick(child<ImageButton>("Image11"));
        // Account names are compared without regard to case, so "acasa" collides with "Acasa".
        QCOMPARE(dialogs_.checkErrors.back(), std::string("Exista deja un cont cu numele acasa."));
        QCOMPARE(host_->ras.entries.size(), std::size_t(3));
    }

    void editShowsTheAccountWithoutItsPassword() {
        leftClick(child<ImageButton>("Image10"));
        QVERIFY(dialogs_.shownForEdit.empty());  // nothing selected
        choose(0);
        EntryForm changed;
        changed.name = "Acasa";
        changed.phoneNumber = "0861";
        changed.userName = "ion2";
        dialogs_.answer = changed;
        leftClick(child<ImageButton>("Image10"));
        QCOMPARE(dialogs_.shownForEdit.size(), std::size_t(1));
        QCOMPARE(dialogs_.shownForEdit[0].userName, std::string("ion"));
        // The dialog is told that a password is stored but not what it is. An empty password in
        // the answer means "keep the stored one", which is why "stored-secret" is still there
        // after the edit.
        QCOMPARE(dialogs_.shownForEdit[0].password, std::string());
        QVERIFY(dialogs_.shownForEdit[0].passwordStored);
        QCOMPARE(host_->ras.entries[0].params.userName, std::string("ion2"));
        QCOMPARE(host_->ras.entries[0].params.password, std::string("stored-secret"));
    }

    void renameAsksWithTheAccountsName() {
        choose(0);
        // Bound after the choice, straight in the store, so the rename has to take the binding
        // from there and carry it over to the new name.
        store().set("conturi", "Acasa", "$EasyNet.txt");
        dialogs_.inputAnswer = "Casa";
        leftClick(child<ImageButton>("Image15"));
        QCOMPARE(dialogs_.prompts.size(), std::size_t(1));
        QCOMPARE(dialogs_.prompts[0].first, std::string("Dialup"));
        QCOMPARE(dialogs_.prompts[0].second, std::string("Tasteaza noul nume pentru  Acasa"));
        QCOMPARE(child<QComboBox>("combo")->itemText(0), QString("Casa"));
        QCOMPARE(bound("Casa"), std::string("$EasyNet.txt"));
    }

    void deleteRemovesTheAccountAndClearsItsFigures() {
        choose(0);
        QVERIFY(!text("infknt").isEmpty());
        dialogs_.questionAnswer = true;
        leftClick(child<ImageButton>("Image9"));
        QCOMPARE(child<QComboBox>("combo")->count(), 1);
        QCOMPARE(child<QComboBox>("combo")->itemText(0), QString("Birou"));
        QVERIFY(text("infknt").isEmpty());
        // The tariff binding goes with the account, so a later account of the same name does not
        // inherit it.
        QVERIFY(!store().has("conturi", "Acasa"));
    }

    void okWithAnotherFileShowsItsPricesAtOnce() {
        // Gives the default file the price already in `slot`, so the first caption is the same
        // whichever source the panel reads. The change to 0.02 can then come only from the newly
        // bound file.
        host_->tariffSlots["$Romtelecom_ASI.txt"] = TariffSlotInfo{0.0139, 60};
        host_->tariffSlots["$EasyNet.txt"] = TariffSlotInfo{0.02, 30};
        choose(0);
        QCOMPARE(text("tarif"), QString(" 0.0139 € la 1 min"));
        QSignalSpy changed(panel_.get(), &AccountPanel::changed);
        leftClick(child<QRadioButton>("altul"));
        auto* list = child<QListWidget>("File1");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        leftClick(child<QPushButton>("Command3"));
        // The panel and (through `changed`) the strip price the new file.
        QCOMPARE(text("tarif"), QString(" 0.02 € la 30 s"));
        QCOMPARE(host_->slot->price, 0.02);
        QVERIFY(changed.count() > 0);
        QVERIFY(child<QRadioButton>("altul")->isChecked());
        QCOMPARE(child<QLineEdit>("filename")->text(), QString("$EasyNet.txt"));
        QVERIFY(child<QFrame>("Picture2")->isHidden());
    }

    void aNewAccountIsChosenOnceCreated() {
        choose(0);  // Acasa, with its month's figures
        auto* combo = child<QComboBox>("combo");
        EntryForm f;
        f.name = "Nou";
        f.phoneNumber = "0860";
        dialogs_.answer = f;
        leftClick(child<ImageButton>("Image11"));
        QCOMPARE(combo->currentText(), QString("Nou"));
        // The new account is listed after the two existing ones and so gets index 2. The selection
        // moves there from "Acasa", and the caption loses the old account's figures.
        QCOMPARE(host_->view.selected, 2);
        QCOMPARE(host_->selections.back(), 2);
        QCOMPARE(text("infknt"), QString(" Nou"));
        QVERIFY(child<QRadioButton>("special")->isChecked());
        QVERIFY(child<QRadioButton>("normal")->isEnabled());

        // Cancelled, the account chosen before stays chosen and described.
        choose(1);
        // With no answer the scripted dialog counts as cancelled: no account is added and the
        // selection stays on "Birou".
        dialogs_.answer.reset();
        leftClick(child<ImageButton>("Image11"));
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentText(), QString("Birou"));
        QCOMPARE(host_->view.selected, 1);
        QCOMPARE(text("infknt"), QString(" Birou"));
        QVERIFY(child<QRadioButton>("normal")->isEnabled());
    }

    void aLineThatRefusesChangesSaysWhy() {
        // NetworkManager, when polkit does not let the user change the profiles.
        const QString why =
            "Nu aveti dreptul sa modificati conturile conexiunii: profilele "
            "NetworkManager ale calculatorului le poate schimba doar un "
            "administrator.";
        // Makes the fake line refuse each of the three operations with the same code. The panel is
        // expected to turn it into the same sentence for all of them, once per attempt.
        for (const char* op : {"createEntry", "editEntry", "deleteEntry"}) {
            host_->ras.failures[op] = ras::err::kAccessDenied;
        }
        dialogs_.answer = EntryForm{"Nou", "0888", "ion", "pw", false, ""};
        leftClick(child<ImageButton>("Image11"));
        QCOMPARE(messages_, std::vector<QString>{why});
        QCOMPARE(child<QComboBox>("combo")->count(), 2);

        choose(0);
        leftClick(child<QRadioButton>("altul"));
        leftClick(child<ImageButton>("Image10"));
        QCOMPARE(messages_.size(), std::size_t(2));
        QCOMPARE(messages_.back(), why);

        dialogs_.questionAnswer = true;
        leftClick(child<ImageButton>("Image9"));
        QCOMPARE(messages_.size(), std::size_t(3));
        QCOMPARE(messages_.back(), why);
        // The account and its tariff stay, and it stays chosen.
        QVERIFY(store().has("conturi", "Acasa"));
        QCOMPARE(child<QComboBox>("combo")->currentText(), QString("Acasa"));
    }

    void aRefusedRenameSaysWhyAndTheAccountStaysChosen() {
        choose(0);
        // "birou" differs from the other account's name in case alone, and that is enough for a
        // refusal.
        dialogs_.inputAnswer = "birou";
        leftClick(child<ImageButton>("Image15"));
        QCOMPARE(messages_, std::vector<QString>{"Exista deja un cont cu numele birou."});
        auto* combo = child<QComboBox>("combo");
        QCOMPARE(combo->itemText(0), QString("Acasa"));
        QCOMPARE(combo->currentText(), QString("Acasa"));
        QVERIFY(text("infknt").startsWith(" Acasa "));

        // Renamed, it stays chosen under its new name.
        dialogs_.inputAnswer = "Casa";
        leftClick(child<ImageButton>("Image15"));
        QCOMPARE(messages_.size(), std::size_t(1));
        QCOMPARE(combo->currentText(), QString("Casa"));
        // The figures are gone from the caption because the fake's totals are still filed under
        // "Acasa".
        QCOMPARE(text("infknt"), QString(" Casa"));
    }

    void deletingAsksFirst() {
        choose(0);
        // Opens the chooser first, so that the later checks on hidden widgets mean something: the
        // deletion has to close it.
        leftClick(child<QRadioButton>("altul"));
        leftClick(child<ImageButton>("Image9"));  // answered "Nu"
        QCOMPARE(dialogs_.questions, std::vector<std::string>{"Stergeti contul Acasa?"});
        QCOMPARE(child<QComboBox>("combo")->count(), 2);
        QCOMPARE(host_->ras.entries.size(), std::size_t(2));
        QVERIFY(store().has("conturi", "Acasa"));
        QVERIFY(text("infknt").startsWith(" Acasa "));

        dialogs_.questionAnswer = true;
        leftClick(child<ImageButton>("Image9"));
        QCOMPARE(dialogs_.questions.size(), std::size_t(2));
        QCOMPARE(child<QComboBox>("combo")->count(), 1);
        // Nothing is chosen now, and nothing describes the account that was.
        QVERIFY(text("infknt").isEmpty());
        QVERIFY(child<QLabel>("tarif")->isHidden());
        for (const char* o : {"normal", "special", "altul"}) {
            QVERIFY2(!child<QRadioButton>(o)->isChecked(), o);
        }
        QVERIFY(child<QLineEdit>("filename")->isHidden());
        QVERIFY(child<QFrame>("Picture2")->isHidden());

        // Without a selection there is nothing to ask about.
        leftClick(child<ImageButton>("Image9"));
        QCOMPARE(dialogs_.questions.size(), std::size_t(2));
        QCOMPARE(host_->ras.entries.size(), std::size_t(1));
    }

    void theDeleteQuestionIsAnsweredDaOrNu() {
        QtAccountDialogs real;
        const std::pair<const char*, bool> answers[] = {{"Da", true}, {"Nu", false}};
        for (const auto& [button, expected] : answers) {
            QString shown, byDefault;
            bool clicked = false;
            // Queued before question() is called, because that call does not return until the box
            // is closed. The timer fires inside the box's own event loop and works the box from
            // there.
            QTimer::singleShot(0, [&, button = QString(button)] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                shown = box->text();
                byDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
                for (QAbstractButton* b : box->buttons()) {
                    if (b->text() == button) {
                        QTest::mouseClick(b, Qt::LeftButton);
                        clicked = true;
                    }
                }
                // Without a matching button the box would stay open and the test would hang.
                // Closing it lets question() return, and the check on `clicked` then fails with
                // the button's name.
                if (!clicked) box->done(0);
            });
            const bool answer = real.question(nullptr, "Zelvori", "Stergeti contul Acasa?");
            QVERIFY2(clicked, button);
            QCOMPARE(answer, expected);
            QCOMPARE(shown, QString("Stergeti contul Acasa?"));
            QCOMPARE(byDefault, QString("Nu"));  // a stray Enter deletes nothing
        }
    }

    void editeazaWithoutATextEditorSaysSo() {
        test::FakeFileTypeAssociations noEditor;
        test::FakeProcessLauncher launcher;
        DesktopTextEditor desktop(noEditor, launcher);
        panel_->setEditor(&desktop);
        choose(0);
        leftClick(child<QRadioButton>("altul"));
        auto* list = child<QListWidget>("File1");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        leftClick(child<QPushButton>("Command1"));
        leftClick(child<QPushButton>("Command2"));
        // "Editeaza" tells it as "Nou" does, instead of a program failing unseen.
        const QString none("Nu este ales un editor de text implicit (xdg-mime, text/plain)");
        QCOMPARE(messages_, (std::vector<QString>{none, none}));
        // The missing editor is noticed before any program is asked to start. Each button gives
        // one message, "Nou" included, though it has two documents to open.
        QVERIFY(launcher.asked.empty());
        // The panel keeps a pointer to its editor and lives on until cleanup(), while `desktop`
        // ends with this slot. So the fixture's editor is put back.
        panel_->setEditor(&editor_);
    }

    void editeazaAndNouWhenXdgOpenFailsAfterStartingSaySo() {
        // The only editor for plain text wants a terminal, and there is none:
        // xdg-open starts, then ends with 4.
        test::FailingProgramOnPath xdgOpen("xdg-open", 4);
        test::TempDir apps;
        std::ofstream(apps.path() / "vim.desktop")
            << "[Desktop Entry]\nType=Application\nExec=vim %F\nTerminal=true\n";
        test::FakeFileTypeAssociations types;
        types.dirs = {apps.path()};
        types.defaults["text/plain"] = "vim.desktop";
        PosixProcessLauncher launcher;
        test::FakeClock clock;
        test::FakeTimerService timers(clock);
        DesktopTextEditor desktop(types, launcher, &timers);
        panel_->setEditor(&desktop);
        // The failure is reported late, and two clocks have to move for it: the child process
        // needs real time to end, and the editor's watch on it runs on the fake timers. Each round
        // waits 50 ms and then advances the watch by one interval. The loop stops at the first
        // message, or after 30 rounds, 1.5 s of waiting.
        const auto waitForWord = [&] {
            for (int i = 0; i < 30 && messages_.empty(); ++i) {
                QTest::qWait(50);
                timers.advance(DesktopTextEditor::kWatchEveryMs);
            }
        };
        choose(0);
        leftClick(child<QRadioButton>("altul"));
        auto* list = child<QListWidget>("File1");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        leftClick(child<QPushButton>("Command1"));
        waitForWord();
        const QString late(
            "xdg-open nu a putut porni editorul de text (codul 4): editorul de text implicit "
            "(vim.desktop) cere un terminal, dar nu s-a gasit niciunul");
        QCOMPARE(messages_, (std::vector<QString>{late}));
        messages_.clear();
        // No waiting here: an empty editor is not handed to xdg-open, so the refusal comes during
        // the click itself.
        leftClick(child<QPushButton>("Command2"));
        QCOMPARE(messages_,
                 (std::vector<QString>{"Nu se poate porni un editor gol: editorul de text "
                                       "implicit (vim.desktop) cere un terminal"}));
        panel_->setEditor(&editor_);
    }

    void aLongNameGivesWayToTheMonthsFigures() {
        const std::string name = "Conexiune de noapte prin Romtelecom, contul familiei Popescu";
        host_->ras.addEntry(name);
        host_->totals[name] = AccountMonthTotals{1.5, "1.5", "1:02:03"};
        showPanel();
        choose(2);
        auto* infknt = child<QLabel>("infknt");
        const QString caption = infknt->text();
        // When the caption is too wide, the gap before and between the figures shrinks from twelve
        // blanks to two and the name is cut with an ellipsis. The figures are kept whole.
        QVERIFY2(caption.endsWith(QString::fromUtf8("1.5 €  1:02:03")), qPrintable(caption));
        QVERIFY2(caption.startsWith(" Conexiune") && caption.contains(QChar(0x2026)),
                 qPrintable(caption));
        QVERIFY(infknt->fontMetrics().horizontalAdvance(caption) <= infknt->width());
        // The list box cuts it too: its tool tip holds the whole name.
        QCOMPARE(child<QComboBox>("combo")->toolTip(), QString::fromStdString(name));
        choose(0);
        // A name that fits needs no tip, and the long account's tip must not stay behind.
        QCOMPARE(child<QComboBox>("combo")->toolTip(), QString());
    }

    // After a session the list is read again with nothing chosen: the panel
    // names no account and no tariff, as the empty list box says.
    void aListReloadedWithNothingChosenShowsNoAccount() {
        showPanel();
        store().set("conturi", "Birou", "$EasyNet.txt");
        choose(1);
        QVERIFY(!text("infknt").isEmpty());
        // Refilling drops the selection in the host's view. The panel does not see that until
        // sync() passes it on, and has to clear every caption it wrote for "Birou".
        host_->accounts.refill();
        panel_->sync(host_->view);
        QCOMPARE(child<QComboBox>("combo")->currentIndex(), -1);
        QCOMPARE(text("infknt"), QString());
        QVERIFY(!child<QLabel>("tarif")->isVisible());
        QCOMPARE(text("tarif"), QString());
        for (const char* o : {"normal", "special", "altul"})
            QVERIFY(!child<QRadioButton>(o)->isChecked());
        QVERIFY(!child<QLineEdit>("filename")->isVisible());
    }

    void dialButtonDials() {
        choose(1);
        leftClick(child<ImageButton>("Image8"));
        QCOMPARE(host_->dials, 1);
    }

    void theEntryDialogChecksAndMasks() {
        EntryForm seen;
        EntryDialog d(EntryDialog::Mode::New, {}, [&seen](const EntryForm& f) {
            seen = f;
            return f.name.empty() ? std::string("Tastati numele contului.") : std::string();
        });
        auto* password = d.findChild<QLineEdit*>("entryPassword");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // Called directly, without exec(), so no modal loop blocks the test. The result is
        // Rejected from the start as well, so it is the error label that proves the check ran.
        d.tryAccept();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        auto* error = d.findChild<QLabel*>("entryError");
        QCOMPARE(error->text(), QString("Tastati numele contului."));
        QTest::keyClicks(d.findChild<QLineEdit*>("entryName"), "Nou");
        QTest::keyClicks(d.findChild<QLineEdit*>("entryPhone"), "0860");
        QTest::keyClicks(password, "pw1");
        d.tryAccept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(seen.name, std::string("Nou"));
        QCOMPARE(d.form().password, std::string("pw1"));

        EntryForm current;
        current.name = "Acasa";
        current.phoneNumber = "0860";
        current.passwordStored = true;
        // In edit mode the name can't be typed over; changing it is left to the rename button. The
        // password box stays empty and its placeholder hints at the stored password, so an
        // untouched form returns an empty password.
        EntryDialog e(EntryDialog::Mode::Edit, current,
                      [](const EntryForm&) { return std::string(); });
        QVERIFY(e.findChild<QLineEdit*>("entryName")->isReadOnly());
        QCOMPARE(e.findChild<QLineEdit*>("entryPassword")->text(), QString());
        QVERIFY(!e.findChild<QLineEdit*>("entryPassword")->placeholderText().isEmpty());
        QCOMPARE(e.form().phoneNumber, std::string("0860"));
        QCOMPARE(e.form().password, std::string());
    }
};

// Creates the QApplication the widgets need and runs the private slots in the order they are
// declared. The class is defined in a .cpp file, so its moc code has to be included below it, or
// the program does not link.
QTEST_MAIN(AccountPanelTest)
#include "AccountPanelTest.moc"
