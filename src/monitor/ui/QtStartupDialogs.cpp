/*
 * Shows the start-up messages and first-run pages as blocking dialogs, each call returning when
 * its window is closed.
 */
#include "monitor/ui/QtStartupDialogs.h"

#include <QMessageBox>
#include <QWidget>

#include "monitor/ui/AvertizareDialog.h"

namespace zelvori {

void QtStartupDialogs::information(std::string_view text) {
    QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Carriage returns in the text stand for line breaks, so "A\rB" is shown on two lines.
    t.replace('\r', '\n');
    QMessageBox box(QMessageBox::Information, "Zelvori", t, QMessageBox::Ok);
    box.exec();
}

void QtStartupDialogs::showAdvice() {
    main_.hide();
    AvertizareDialog dlg(store_, AvertizareDialog::Page::Advice, folder_);
    dlg.exec();
    main_.show();
}

void QtStartupDialogs::askBillingDay() {
    main_.hide();
    AvertizareDialog dlg(store_, AvertizareDialog::Page::BillingDay, folder_);
    dlg.exec();
    main_.show();
}

}  // namespace zelvori
