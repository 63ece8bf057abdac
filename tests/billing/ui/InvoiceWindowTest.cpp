/*
 * The tests drive an InvoiceWindow through its widgets, found by object name, and compare what it
 * shows with a listing worked out separately from the same month file. openMonth() comes first: it
 * sets the caption, and that caption then names the settings entry for the rate, the suggested CSV
 * file and the file to edit. Text in the rate box has three outcomes: it is taken as the rate, it
 * is turned down with a note while the last good rate stays, or it is refused with a message and
 * replaced. Messages collect in the host, so tests that count them clear the list between steps.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <QTest>

#include "FailingProgramOnPath.h"
#include "FakeFileTypeAssociations.h"
#include "FakeProcessLauncher.h"
#include "FakeTimerService.h"
#include "WindowFixture.h"
#include "billing/InvoiceListing.h"
#include "billing/ListingCsv.h"
#include "common/Text.h"
#include "platform/DesktopTextEditor.h"
#include "platform/PosixProcessLauncher.h"

namespace zelvori {
namespace {

using test::sessionLine;

class InvoiceWindowTest : public test::WindowFixture {
protected:
    // The base constructor has already built the window when this runs; the file only has to exist
    // before openMonth().
    void SetUp() override {
        // Four lines but three sessions, as the closing line gives no row. The eur and dol amounts
        // share one total, 0.139 + 0.5 = 0.639, while the 500 lei stay apart. The times add up to
        // 1:10:30.
        test::writeMonthFile(
            folder(), "Mai 2005",
            {sessionLine("02.05.2005 10:00:00", "00:10:00", "0.139", "eur", "Acasa"),
             "S-a inchis luna",
             sessionLine("03.05.2005 10:00:00", "01:00:00", "0.5", "dol", "Birou"),
             sessionLine("04.05.2005 10:00:00", "00:00:30", "500", "lei", "Acasa")});
    }

    // What the logic lists for the month at a rate.
    InvoiceListing expected(double rate) {
        // Read afresh on each call, so the expected listing owes nothing to the window's state.
        // The check below is an EXPECT because a gtest ASSERT cannot be used in a function that
        // returns a value.
        SessionStore s;
        EXPECT_TRUE(loadMonthFile(s, folder(), "Mai 2005", 2005));
        return monthListing(s, rate, "Mai 2005");
    }
};

TEST_F(InvoiceWindowTest, MonthListingShowsTheRowsAndTotalsOfTheListing) {
    window->openMonth("Mai 2005");
    // 36000 is the fake host's rate, which the month takes on its first opening.
    const InvoiceListing l = expected(36000);
    ASSERT_EQ(window->model()->rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 9; ++c) {
            EXPECT_EQ(cell(r, c),
                      l.rows[static_cast<std::size_t>(r)].columns()[static_cast<std::size_t>(c)])
                << r << "," << c;
        }
    }
    EXPECT_EQ(cell(0, 0), "04.05.2005");  // newest first
    EXPECT_EQ(text("a1(1)").toStdString(), l.a1);
    EXPECT_EQ(text("a1(1)"), QString::fromUtf8("0.639 €"));
    EXPECT_EQ(text("Label9").toStdString(), l.label9);
    EXPECT_EQ(text("b1"), "1:10:30");
    EXPECT_EQ(text("Label10"), "500 lei");
    EXPECT_FALSE(find<QLabel>("Label10")->isHidden());
    EXPECT_EQ(window->windowTitle(), "Mai 2005");
    EXPECT_TRUE(window->isVisible());
    // No session falls on 07.05: this label shows the host's date, not one from the list.
    EXPECT_EQ(text("Label1"), "07.05");
    // First opening: the main window's rate, kept for the month from now on.
    EXPECT_EQ(rateBox()->text(), "36000");
    EXPECT_EQ(host.settings().get(SettingsStore::kCursDolar, "Mai 2005"), "36000");
    // A later change of the main window's rate must not alter a month that already has its own.
    host.dolar = "40000";
    window->openMonth("Mai 2005");
    EXPECT_EQ(rateBox()->text(), "36000");
}

TEST_F(InvoiceWindowTest, AMonthWithoutLeiSessionsHidesLabel10) {
    test::writeMonthFile(folder(), "Iunie 2005",
                         {sessionLine("02.06.2005 10:00:00", "00:10:00", "1", "eur", "Acasa")});
    // Mai has lei sessions and shows the label first, so Iunie has to hide it again, not just
    // leave it as it was.
    window->openMonth("Mai 2005");
    window->openMonth("Iunie 2005");
    EXPECT_TRUE(find<QLabel>("Label10")->isHidden());
    EXPECT_EQ(window->model()->rowCount(), 1);
}

TEST_F(InvoiceWindowTest, RateBoxTakesARateAndOtherwiseSaysWhyAndKeepsTheLastGoodOne) {
    window->openMonth("Mai 2005");
    QLabel* note = find<QLabel>("rateNote");
    EXPECT_TRUE(note->isHidden());
    // The rows depend on their order, since a bad text keeps the rate reached before it. "abc" and
    // the empty text stay at 40000, and "-3" stays at the 1.5 of the row above. "0x10" ends at 0
    // because its first key alone is already a valid rate.
    const struct {
        const char* typed;
        double rate;  // the rate in use afterwards
        bool good;
    } cases[] = {// Typed a key at a time: "12" is a rate before the letters come.
                 {"40000", 40000, true}, {"abc", 40000, false}, {"", 40000, false},
                 {"12abc", 12, false},   {"1.5", 1.5, true},    {"-3", 1.5, false},
                 {"99999", 99999, true}, {"0x10", 0, false},    {"   7", 7, true}};
    for (const auto& c : cases) {
        // Clearing is itself a change to an empty text, which is no rate, so the last good one
        // survives into the typing.
        rateBox()->clear();
        QTest::keyClicks(rateBox(), c.typed);
        const InvoiceListing l = expected(c.rate);
        EXPECT_EQ(text("Label9").toStdString(), l.label9) << c.typed;
        // Row 1 is the 0.5 session of 03.05; its column 5 holds the lei worked out at the rate, so
        // it shows whether the rows follow the box.
        EXPECT_EQ(cell(1, 5), l.rows[1].suma) << c.typed;
        EXPECT_EQ(window->model()->rowCount(), 3) << c.typed;
        EXPECT_DOUBLE_EQ(window->rate(), c.rate) << c.typed;
        EXPECT_EQ(rateBox()->text(), c.typed);  // what was typed stays to be mended
        EXPECT_EQ(note->isHidden(), c.good) << c.typed;
        if (!c.good) {
            EXPECT_TRUE(note->text().contains("trebuie sa fie un numar")) << c.typed;
            EXPECT_TRUE(note->text().contains(
                QString::fromStdString("ramane " + formatGeneral(c.rate) + " lei")))
                << note->text().toStdString();
        }
    }
    // Pasted at once, a number beyond any double is no rate either.
    rateBox()->setText("1e400");
    // 7 is the last good rate of the table above and is still in use.
    EXPECT_EQ(text("Label9").toStdString(), expected(7).label9);
    EXPECT_FALSE(note->isHidden());
    // Text that is not a number is answered by the note beside the box alone, without a message.
    EXPECT_TRUE(host.messages.empty());

    // What is not a rate is never saved: the month keeps its rate.
    rateBox()->setText("abc");
    click("Image3");
    // The good rates typed above were used but not stored: the month still has the 36000 from its
    // first opening.
    EXPECT_EQ(host.settings().get(SettingsStore::kCursDolar, "Mai 2005"), "36000");
    EXPECT_TRUE(note->text().startsWith("Nu s-a salvat"));
    window->openMonth("Mai 2005");
    EXPECT_EQ(rateBox()->text(), "36000");
    EXPECT_TRUE(note->isHidden());
}

TEST_F(InvoiceWindowTest, RateOf100000OrMoreIsRefusedAndTheKeptRateComesBack) {
    window->openMonth("Mai 2005");
    // The last text is below 100000 as written, but doubles of this size lie about 1.5e-11 apart,
    // so it is read as exactly 100000 and refused. Comparing the typed digits would give another
    // answer.
    for (const char* typed :
         {"100000", "123456789012345678901234567890", "1e5", "99999.999999999999"}) {
        host.messages.clear();
        // Set in one step: typed key by key, "100000" would pass through 1, 10 and so on, each a
        // valid rate.
        rateBox()->setText(typed);
        // Exactly one message: putting 36000 back changes the box again, and that change must not
        // be reported.
        ASSERT_EQ(host.messages.size(), 1u) << typed;
        EXPECT_EQ(host.messages[0].text, "Valoarea introdusa este prea mare");
        EXPECT_EQ(rateBox()->text(), "36000") << typed;
        EXPECT_EQ(text("Label9").toStdString(), expected(36000).label9);
    }
    // A kept rate that is itself too large is not put back.
    host.settings().set(SettingsStore::kCursDolar, "Mai 2005", "250000");
    host.messages.clear();
    rateBox()->setText("100001");
    // Putting 250000 back would be one more change to a refused value, so the box is emptied
    // instead and a single message remains.
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(rateBox()->text(), "");
    // An empty box is no rate: the last good one stays in use.
    EXPECT_EQ(text("Label9").toStdString(), expected(36000).label9);
    EXPECT_FALSE(find<QLabel>("rateNote")->isHidden());
}

TEST_F(InvoiceWindowTest, SaveRateKeepsTheBoxTextUnderTheCaption) {
    window->openMonth("Mai 2005");
    rateBox()->setText("41000");
    click("Image3");
    // Replaces the 36000 that openMonth() stored for the month at its first opening.
    EXPECT_EQ(host.settings().get(SettingsStore::kCursDolar, "Mai 2005"), "41000");
    window->openMonth("Mai 2005");
    EXPECT_EQ(rateBox()->text(), "41000");
}

TEST_F(InvoiceWindowTest, CsvExportWritesTheRowsShown) {
    window->openMonth("Mai 2005");
    QString suggested;
    const auto target = folder() / "export.csv";
    // The chooser takes the place of a file dialog. It holds references to locals of this test, so
    // it must not be called after the test body ends.
    window->setCsvPathChooser([&](const QString& s) {
        suggested = s;
        return QString::fromStdString(target.string());
    });
    click("ImageCsv");
    EXPECT_EQ(suggested.toStdString(), (folder() / "Mai 2005.csv").string());
    // Binary, so that the \r\n line ends are compared as written.
    std::ifstream in(target, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    std::ostringstream want;
    writeListingCsv(want, expected(36000), CsvHeader::ColumnTitles);
    EXPECT_EQ(got.str(), want.str());
    const std::string lines = got.str();
    // The header speaks the list's language: its column titles.
    EXPECT_EQ(lines.substr(0, lines.find("\r\n")),
              "Data Start,Ora,Data Stop,Ora,Durata,Valoare,Moneda,Cont,Viteza,Motiv deconectare,"
              "Suma");
    // The user is told where the list went.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_FALSE(host.messages[0].error);
    EXPECT_EQ(host.messages[0].text, "Lista a fost salvata in fisierul:\n" + target.string());
    host.messages.clear();
    // A lei session is not converted, so its last column repeats the amount, 500. The empty field
    // before it is the disconnect reason.
    EXPECT_NE(
        lines.find("04.05.2005,10:00:00,04.05.2005,23:59:59,00:00:30,500,lei,Acasa,52000,,500\r\n"),
        std::string::npos);
    // No partial file may stay beside the finished export.
    EXPECT_FALSE(std::filesystem::exists(folder() / "export.csv.part"));

    // Cancelled: nothing written, nothing said.
    std::filesystem::remove(target);
    // An empty path stands for a cancelled dialog.
    window->setCsvPathChooser([](const QString&) { return QString(); });
    click("ImageCsv");
    EXPECT_FALSE(std::filesystem::exists(target));
    // A folder that cannot be written is reported.
    window->setCsvPathChooser([&](const QString&) {
        return QString::fromStdString((folder() / "no" / "such" / "x.csv").string());
    });
    click("ImageCsv");
    // The list was last cleared before the cancelled export, so a single message also shows that
    // cancelling said nothing.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].error);
}

TEST_F(InvoiceWindowTest, EditButtonAsksTheEditorForTheInvoiceFile) {
    window->openMonth("Mai 2005");
    click("Image5");
    ASSERT_EQ(editor.opened.size(), 1u);
    EXPECT_EQ(editor.opened[0], folder() / "Mai 2005");
    EXPECT_TRUE(host.messages.empty());

    // The editor's own error text is what the user gets to read.
    editor.fail = true;
    click("Image5");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "no editor");
}

TEST_F(InvoiceWindowTest, EditButtonWithNoTextEditorOnTheDesktopSaysSo) {
    test::FakeFileTypeAssociations fileTypes;  // no default application for text
    test::FakeProcessLauncher launcher;
    DesktopTextEditor desktopEditor(fileTypes, launcher);
    // A second window on the real desktop editor. It is declared after the editor and the fakes it
    // uses, so it is destroyed before them.
    InvoiceWindow w(host, desktopEditor, InvoicePrinter([] { return false; }));
    w.openMonth("Mai 2005");
    // The fixture's click() searches the fixture's window, so this one is searched directly.
    QTest::mouseClick(w.findChild<QToolButton*>("Image5"), Qt::LeftButton);
    // The missing default is noticed before a program is started.
    EXPECT_TRUE(launcher.asked.empty());  // nothing left to complain on stderr
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].error);
    EXPECT_EQ(host.messages[0].text,
              "Nu este ales un editor de text implicit (xdg-mime, text/plain)");
}

TEST_F(InvoiceWindowTest, EditButtonWhenXdgOpenFailsAfterStartingSaysSo) {
    // The only editor for plain text wants a terminal, and there is none:
    // xdg-open starts, then ends with 4.
    test::FailingProgramOnPath xdgOpen("xdg-open", 4);
    test::TempDir apps;
    // The temporary stream closes at the end of the statement, so the entry is complete on disk
    // before it is read.
    std::ofstream(apps.path() / "vim.desktop")
        << "[Desktop Entry]\nType=Application\nExec=vim %F\nTerminal=true\n";
    test::FakeFileTypeAssociations fileTypes;
    fileTypes.dirs = {apps.path()};
    fileTypes.defaults["text/plain"] = "vim.desktop";
    // A real launcher, because the test needs the exit code of a process that really ran.
    PosixProcessLauncher launcher;
    test::FakeClock clock;
    test::FakeTimerService timers(clock);
    DesktopTextEditor desktopEditor(fileTypes, launcher, &timers);
    InvoiceWindow w(host, desktopEditor, InvoicePrinter([] { return false; }));
    w.openMonth("Mai 2005");
    QTest::mouseClick(w.findChild<QToolButton*>("Image5"), Qt::LeftButton);
    // Two clocks are at work: the program ends in real time, while the editor's watch runs on the
    // fake clock. Each pass waits 50 ms for the first and moves the second on by one watch period.
    // The loop stops at the first message or after 30 passes, about 1.5 s.
    for (int i = 0; i < 30 && host.messages.empty(); ++i) {
        QTest::qWait(50);
        timers.advance(DesktopTextEditor::kWatchEveryMs);
    }
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].error);
    EXPECT_EQ(host.messages[0].text,
              "xdg-open nu a putut porni editorul de text (codul 4): editorul de text implicit "
              "(vim.desktop) cere un terminal, dar nu s-a gasit niciunul");
}

TEST_F(InvoiceWindowTest, EditButtonOnACaptionThatNamesNoFileSaysSo) {
    window->openMonth("Iulie 2005");  // no such file
    EXPECT_EQ(window->model()->rowCount(), 0);
    // The window opens an empty month without complaint, but there is no file to edit, so the
    // editor is not asked.
    click("Image5");
    EXPECT_TRUE(editor.opened.empty());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].error);
}

TEST_F(InvoiceWindowTest, CloseAndTodaysDateHideTheWindow) {
    window->openMonth("Mai 2005");
    click("Image2");
    EXPECT_FALSE(window->isVisible());
    // The first click hid the window; without opening it again the next check would prove nothing.
    window->openMonth("Mai 2005");
    // A QLabel has no click(), so a mouse event is sent instead.
    QTest::mouseClick(find<QLabel>("Label1"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace zelvori
