/*
 * Passes the invoice side's requests on to the functions the windows have set, or to a warning
 * box. A function that is not set leaves its request without effect, except for showInvoice, in
 * whose place the desktop opens the file.
 */
#include "monitor/ui/QtInvoiceView.h"

#include <QDesktopServices>
#include <QUrl>

namespace zelvori {
namespace {

QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

void QtInvoiceView::refreshMonthlyTotal() {
    if (totalsChanged) totalsChanged();
}

void QtInvoiceView::resetTrafficLabels() {
    if (totalsChanged) totalsChanged();
}

void QtInvoiceView::showSeeInvoiceWarning() {
    boxes_.show(QMessageBox::Warning, text(kSeeInvoiceTitle), text(kSeeInvoiceText));
}

void QtInvoiceView::openInvoice(const std::filesystem::path& file, const std::string& name) {
    if (boxes_.showing(text(kSeeInvoiceTitle), text(kSeeInvoiceText))) {
        // file and name are captured by value: the caller's references may be gone by the time the
        // box is answered.
        boxes_.show(QMessageBox::Warning, text(kSeeInvoiceTitle), text(kSeeInvoiceText),
                    [this, file, name] { open(file, name); });
        return;
    }
    open(file, name);
}

void QtInvoiceView::open(const std::filesystem::path& file, const std::string& name) {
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
