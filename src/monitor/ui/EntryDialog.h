#pragma once

#include <QDialog>

#include "monitor/ui/AccountDialogs.h"

class QLabel;
class QLineEdit;

namespace zelvori {

// Our own account entry dialog: name, telephone number, user name and
// password. On edit the name is fixed (rename has its own prompt) and the
// stored password is never shown: the field starts empty and empty keeps it.
class EntryDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { New, Edit };

    EntryDialog(Mode mode, const EntryForm& current, AccountDialogs::Check check,
                QWidget* parent = nullptr);

    // The answer once accepted.
    EntryForm form() const;
    // Checks the input; accepts the dialog when it passes, else shows why.
    void tryAccept();

private:
    Mode mode_;
    EntryForm current_;
    AccountDialogs::Check check_;
    QLineEdit* name_ = nullptr;
    QLineEdit* phone_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLabel* error_ = nullptr;
};

}  // namespace zelvori
