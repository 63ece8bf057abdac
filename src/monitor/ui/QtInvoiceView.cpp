#include "monitor/ui/QtInvoiceView.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace zelvori {

void QtInvoiceView::refreshMonthlyTotal() {
    if (totalsChanged) totalsChanged();
}

void QtInvoiceView::resetTrafficLabels() {
    if (totalsChanged) totalsChanged();
}

void QtInvoiceView::showSeeInvoiceWarning() {
    if (seeInvoiceWarning) {
        seeInvoiceWarning();
        return;
    }
    QMessageBox::warning(nullptr,
                         QString::fromUtf8(kSeeInvoiceTitle.data(), kSeeInvoiceTitle.size()),
                         QString::fromUtf8(kSeeInvoiceText.data(), kSeeInvoiceText.size()));
}

void QtInvoiceView::openInvoice(const std::filesystem::path& file, const std::string& name) {
    if (showInvoice) {
        showInvoice(name);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

void QtInvoiceView::showNotice(const std::string& text) {
    if (notice) notice(text);
}

}  // namespace zelvori
