/*
 * Asks the user for account data through modal dialogs and turns each outcome into a plain value
 * for the caller. New and edited entries share run(), which differs for them only in the mode and
 * the starting form.
 */
#include "monitor/ui/QtAccountDialogs.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "monitor/ui/EntryDialog.h"

namespace zelvori {
namespace {

std::optional<EntryForm> run(EntryDialog::Mode mode, QWidget* owner, const EntryForm& current,
                             const AccountDialogs::Check& check) {
    EntryDialog d(mode, current, check, owner);
    // Leaving the dialog in any way but acceptance gives no form, so the caller can tell a
    // cancellation from a form left unchanged.
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.form();
}

}  // namespace

std::optional<EntryForm> QtAccountDialogs::newEntry(QWidget* owner, const Check& check) {
    return run(EntryDialog::Mode::New, owner, {}, check);
}

std::optional<EntryForm> QtAccountDialogs::editEntry(QWidget* owner, const EntryForm& current,
                                                     const Check& check) {
    return run(EntryDialog::Mode::Edit, owner, current, check);
}

std::optional<std::string> QtAccountDialogs::inputBox(QWidget* owner, const std::string& title,
                                                      const std::string& prompt) {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(owner, QString::fromStdString(title), QString::fromStdString(prompt),
                              QLineEdit::Normal, {}, &ok);
    // The flag separates Cancel from OK on an empty line: the first gives no value, the second an
    // empty string.
    if (!ok) return std::nullopt;
    return answer.toStdString();
}

bool QtAccountDialogs::question(QWidget* owner, const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::Question, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::NoButton, owner);
    box.setObjectName("questionBox");
    QPushButton* yes = box.addButton("Da", QMessageBox::YesRole);
    QPushButton* no = box.addButton("Nu", QMessageBox::NoRole);
    // What cannot be undone is not done by a stray Enter.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    // With buttons of one's own the result of exec() has no documented meaning, so the clicked
    // button is compared instead; Escape counts as "Nu".
    return box.clickedButton() == yes;
}

}  // namespace zelvori
