/*
 * Checks that Qt's own dialogs, buttons and menus show Romanian texts once the program's
 * translator is installed. The fixture installs the translator before a test makes its dialogs and
 * takes it off again afterwards. Two tests build Qt widgets directly and read their texts; the
 * last goes through the window's CSV button and drives the modal file dialog it opens, once
 * cancelling and once saving.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include "WindowFixture.h"
#include "billing/ui/RomanianQtTexts.h"

namespace zelvori {
namespace {

using test::sessionLine;

// Sorted because the order of buttons in a QDialogButtonBox depends on the platform's style.
// Expected lists must be written in the same sorted order, where an ampersand comes before
// letters.
QStringList buttonTexts(const QDialogButtonBox* box) {
    QStringList out;
    for (const QAbstractButton* b : box->buttons()) out << b->text();
    out.sort();
    return out;
}

// Qt's own texts with the program's translation installed, as Zelvori and
// the billing demo install it at start-up.
class RomanianQtTextsTest : public test::WindowFixture {
protected:
    void SetUp() override {
        translator = installRomanianQtTexts(test::qtApp());
        // A fatal failure here skips the test body but TearDown still runs, which is why it checks
        // for null.
        ASSERT_NE(translator, nullptr);
    }
    void TearDown() override {
        if (translator != nullptr) {
            // The application is shared by the tests in this process, so a translator left
            // installed would change the texts for those that run later.
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

    // Owned by the fixture from SetUp until TearDown deletes it.
    QTranslator* translator = nullptr;
};

TEST_F(RomanianQtTextsTest, TheFileDialogSpeaksRomanian) {
    QFileDialog d(nullptr, QStringLiteral("Salveaza"), QString::fromStdString(folder().string()),
                  QStringLiteral("CSV (*.csv)"));
    // The lookups below find child widgets by the object names in Qt's own dialog; a native dialog
    // would not offer them.
    d.setOption(QFileDialog::DontUseNativeDialog);
    // In save mode the accepting button reads Save instead of Open, hence the expected
    // "&Salveaza".
    d.setAcceptMode(QFileDialog::AcceptSave);
    const auto label = [&d](const char* name) { return d.findChild<QLabel*>(name)->text(); };
    EXPECT_EQ(label("lookInLabel"), "Cauta in:");
    EXPECT_EQ(label("fileNameLabel"), "&Nume fisier:");
    EXPECT_EQ(label("fileTypeLabel"), "Fisiere de tipul:");
    EXPECT_EQ(buttonTexts(d.findChild<QDialogButtonBox*>("buttonBox")),
              (QStringList{"&Salveaza", "Renunta"}));
    const auto tip = [&d](const char* name) { return d.findChild<QToolButton*>(name)->toolTip(); };
    EXPECT_EQ(tip("backButton"), "Inapoi");
    EXPECT_EQ(tip("forwardButton"), "Inainte");
    EXPECT_EQ(tip("toParentButton"), "Dosarul parinte");
    EXPECT_EQ(tip("newFolderButton"), "Dosar nou");
    EXPECT_EQ(tip("listModeButton"), "Lista");
    EXPECT_EQ(tip("detailModeButton"), "Detalii");
    const auto* model = d.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    // Sections 0, 1 and 3 are name, size and modification date; section 2, the type, is not
    // checked.
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Nume");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Marime");
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), "Data modificarii");
}

TEST_F(RomanianQtTextsTest, MessageBoxAndDialogButtonsSpeakRomanian) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Zelvori"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel |
                        QMessageBox::Save | QMessageBox::Close);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "&Da");
    EXPECT_EQ(box.button(QMessageBox::No)->text(), "&Nu");
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), "OK");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "Renunta");
    // No ampersand here, unlike the save button of the file dialog above.
    EXPECT_EQ(box.button(QMessageBox::Save)->text(), "Salveaza");
    EXPECT_EQ(box.button(QMessageBox::Close)->text(), "Inchide");

    // The rename question of the account panel is such a dialog.
    QInputDialog input;
    input.setLabelText(QStringLiteral("Numele nou"));
    input.show();  // its buttons are made when it is first shown
    const auto* inputButtons = input.findChild<QDialogButtonBox*>();
    ASSERT_NE(inputButtons, nullptr);
    EXPECT_EQ(buttonTexts(inputButtons), (QStringList{"OK", "Renunta"}));
    input.hide();

    QLineEdit edit;
    // The caller owns the menu that createStandardContextMenu returns.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList actions;
    for (const QAction* a : menu->actions()) {
        if (!a->isSeparator()) actions << a->text().section('\t', 0, 0);  // less the shortcut
    }
    // An action that is missing altogether would pass this loop too, so the two checks after it
    // ask for Romanian texts by name.
    for (const char* english : {"&Copy", "&Paste", "Select All", "Delete", "&Undo"}) {
        EXPECT_FALSE(actions.contains(QString::fromLatin1(english))) << english;
    }
    EXPECT_TRUE(actions.contains("&Copiaza"));
    EXPECT_TRUE(actions.contains("Selecteaza tot"));
}

TEST_F(RomanianQtTextsTest, TheCsvButtonOpensQtsOwnRomanianDialogAndSaysWhereTheListWent) {
    test::writeMonthFile(folder(), "Mai 2005",
                         {sessionLine("02.05.2005 10:00:00", "00:10:00", "0.139", "eur", "Acasa")});
    window->openMonth("Mai 2005");
    const auto target = folder() / "export.csv";
    // Cancelling comes first, while the target does not exist yet, so a file found after that
    // round could only come from the cancelled dialog.
    for (const bool accept : {false, true}) {
        bool seen = false, nonNative = false;
        QString lookIn;
        // The click below returns only when the modal dialog has closed, so the code that handles
        // the dialog is queued beforehand and runs inside the dialog's event loop. The captured
        // locals are still alive then.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // Without a file dialog seen stays false, and the assertion after the click reports
            // it.
            if (d == nullptr) return;
            seen = true;
            nonNative = d->testOption(QFileDialog::DontUseNativeDialog);
            lookIn = d->findChild<QLabel*>("lookInLabel")->text();
            if (accept) {
                // The name has to be entered before the accepting button is clicked, since that
                // button takes the file selected at that moment.
                d->selectFile(QString::fromStdString(target.string()));
                auto* box = d->findChild<QDialogButtonBox*>("buttonBox");
                for (QAbstractButton* b : box->buttons()) {
                    if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                        QTest::mouseClick(b, Qt::LeftButton);
                }
            } else {
                // The dialog must be closed on this path as well, or the click that opened it
                // would not return.
                d->reject();
            }
        });
        QTest::mouseClick(find<QToolButton>("ImageCsv"), Qt::LeftButton);
        ASSERT_TRUE(seen) << "no file dialog was shown";
        EXPECT_TRUE(nonNative);
        EXPECT_EQ(lookIn, "Cauta in:");
        EXPECT_EQ(std::filesystem::exists(target), accept);
    }
    ASSERT_EQ(host.messages.size(), 1u);  // nothing said for the cancelled one
    EXPECT_EQ(host.messages[0].text, "Lista a fost salvata in fisierul:\n" + target.string());
}

}  // namespace
}  // namespace zelvori
