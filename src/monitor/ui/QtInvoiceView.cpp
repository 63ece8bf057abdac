#include "monitor/ui/QtInvoiceView.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

#include "invoice/InvoiceFiles.h"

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

void QtInvoiceView::invoiceFull(const std::string& monthFileName) {
    const std::string text = invoiceFullText(monthFileName);
    if (invoiceFullWarning) {
        invoiceFullWarning(text);
        return;
    }
    QMessageBox::warning(nullptr, QStringLiteral("Zelvori"), QString::fromStdString(text));
}

}  // namespace zelvori
