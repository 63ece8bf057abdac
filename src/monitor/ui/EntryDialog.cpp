/*
 * Shows a form for creating or editing a dial-up account and closes with OK only when the entered
 * data passes a check. The constructor fills the fields from the given account; pressing OK sends
 * the result of form() to the check, whose non-empty answer is shown in red while the dialog stays
 * open. After acceptance, form() gives the same values to the caller.
 */
#include "monitor/ui/EntryDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ras/RasTypes.h"

namespace zelvori {
namespace {

// The length limit also cuts the initial text if it is longer.
QLineEdit* field(const char* name, const std::string& text, std::size_t maxLength,
                 QWidget* parent) {
    auto* e = new QLineEdit(QString::fromStdString(text), parent);
    e->setObjectName(name);
    e->setMaxLength(static_cast<int>(maxLength));
    return e;
}

}  // namespace

EntryDialog::EntryDialog(Mode mode, const EntryForm& current, AccountDialogs::Check check,
                         QWidget* parent)
    : QDialog(parent), mode_(mode), current_(current), check_(std::move(check)) {
    setObjectName("EntryDialog");
    setWindowTitle(mode == Mode::New ? "Creaza cont nou" : "Modifica setari cont");
    setModal(true);

    name_ = field("entryName", current.name, ras::kMaxEntryName, this);
    phone_ = field("entryPhone", current.phoneNumber, ras::kMaxPhoneNumber, this);
    user_ = field("entryUser", current.userName, ras::kMaxUserName, this);
    // Never filled from the phonebook: only what the user types here is sent.
    password_ = field("entryPassword", {}, ras::kMaxPassword, this);
    password_->setEchoMode(QLineEdit::Password);
    if (mode == Mode::Edit) {
        // The name identifies the account being edited, so form() ignores this box in that mode.
        name_->setReadOnly(true);
        password_->setPlaceholderText(current.passwordStored ? "Gol: se pastreaza parola salvata"
                                                             : "Nu este salvata nicio parola");
    }

    auto* form = new QFormLayout;
    form->addRow("Nume cont:", name_);
    form->addRow("Numar de telefon:", phone_);
    form->addRow("Utilizator:", user_);
    form->addRow("Parola:", password_);

    error_ = new QLabel(this);
    error_->setObjectName("entryError");
    error_->setWordWrap(true);
    QPalette p = error_->palette();
    p.setColor(QPalette::WindowText, QColor(200, 30, 30));
    error_->setPalette(p);
    error_->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("OK");
    buttons->button(QDialogButtonBox::Cancel)->setText("Renunta");
    // Connected to tryAccept instead of accept, so a refused entry leaves the dialog open with the
    // typed values intact.
    connect(buttons, &QDialogButtonBox::accepted, this, &EntryDialog::tryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(error_);
    layout->addWidget(buttons);
    (mode == Mode::New ? name_ : phone_)->setFocus();
}

EntryForm EntryDialog::form() const {
    // Starts from the original account, so members without a box here, such as passwordStored,
    // keep their values.
    EntryForm f = current_;
    if (mode_ == Mode::New) f.name = name_->text().trimmed().toStdString();
    f.phoneNumber = phone_->text().trimmed().toStdString();
    // User name and password are taken exactly as typed, since spaces may belong to them; an empty
    // password box gives an empty password.
    f.userName = user_->text().toStdString();
    f.password = password_->text().toStdString();
    return f;
}

void EntryDialog::tryAccept() {
    // Calling an empty std::function would throw, so without a check every entry is accepted.
    const std::string why = check_ ? check_(form()) : std::string();
    if (why.empty()) {
        accept();
        return;
    }
    error_->setText(QString::fromStdString(why));
    error_->show();
}

}  // namespace zelvori
