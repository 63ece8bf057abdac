/*
 * Turns clicks on the invoice button and choices in the month picker into calls on one
 * InvoiceWindow, which is created with this object and reused for each month. A click either opens
 * the current month at once or fills and shows the picker; the entry chosen there comes back
 * through monthPicked, and both ways end in openInvoice. The settings option "all" decides between
 * them. The picker belongs to its parent widget and is held here only as a plain pointer.
 */
#include "billing/ui/BillingViews.h"

#include <QComboBox>
#include <QEvent>
#include <QToolButton>

#include "billing/InvoiceOpening.h"
#include "billing/ui/BillingHost.h"
#include "billing/ui/InvoiceButton.h"
#include "billing/ui/InvoiceWindow.h"
#include "invoice/InvoiceFiles.h"
#include "invoice/InvoiceLine.h"

namespace zelvori {

BillingViews::BillingViews(BillingHost& host, TextEditor& editor, InvoicePrinter printer,
                           QObject* parent)
    : QObject(parent),
      host_(host),
      window_(std::make_unique<InvoiceWindow>(host, editor, std::move(printer))) {}

// Defined here, where InvoiceWindow is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
BillingViews::~BillingViews() = default;

InvoiceButton* BillingViews::createInvoiceButton(QWidget* parent) {
    auto* button = new InvoiceButton(parent);
    connect(button->button(), &QToolButton::clicked, this, &BillingViews::invoiceButtonClicked);
    attachPicker(button->picker());
    return button;
}

// The activated signal comes only from a choice by the user, so clearing and refilling the list in
// invoiceButtonClicked does not open a month.
void BillingViews::attachPicker(QComboBox* picker) {
    picker_ = picker;
    connect(picker, &QComboBox::activated, this, &BillingViews::monthPicked);
    picker->installEventFilter(this);
}

bool BillingViews::eventFilter(QObject* watched, QEvent* event) {
    // A double click on the picker only closes it.
    if (picker_ != nullptr && watched == picker_ && event->type() == QEvent::MouseButtonDblClick) {
        picker_->hide();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void BillingViews::invoiceButtonClicked() {
    host_.playClickSound();
    QComboBox* picker = picker_;
    if (picker != nullptr && picker->isVisible()) {
        picker->hide();
        return;
    }
    // Before the first session of the month there is no file yet: the month
    // opens empty, with its totals at zero, rather than nothing happening.
    const std::string current = invoiceFileName(host_.currentMonthName(), host_.billingYear());
    // The tooltip promises the picker for anything but "false"; the click keeps to it.
    if (host_.settings().startup("all") == "false" || picker == nullptr) {
        openInvoice(current);
        return;
    }
    const auto months = monthPickerList(host_.invoiceFolder(), host_.billingYear());
    if (months.empty()) {
        // An empty picker would offer nothing to choose.
        openInvoice(current);
        return;
    }
    picker->clear();
    for (const auto& name : months) picker->addItem(QString::fromStdString(name));
    // No entry is preselected, so the box shows no month as chosen before the user picks one.
    picker->setCurrentIndex(-1);
    picker->show();
}

// The entry's text is itself the month file name. An index outside the list gives an empty text,
// and then nothing opens.
void BillingViews::monthPicked(int index) {
    QComboBox* picker = picker_;
    const QString entry = picker != nullptr ? picker->itemText(index) : QString();
    if (picker != nullptr) picker->hide();
    if (entry.isEmpty()) return;
    openInvoice(entry.toStdString());
}

void BillingViews::openInvoice(const std::string& monthFileName) {
    window_->openMonth(monthFileName);
}

QString BillingViews::invoiceButtonTooltip(const QString& monthCostCaption) const {
    if (host_.settings().startup("all") != "false")
        return QStringLiteral("Arata factura pe o anumita luna");
    return QStringLiteral("Arata factura pe luna curenta (") + monthCostCaption.trimmed() +
           QStringLiteral(")");
}

void BillingViews::showStatisticsMenu(QPoint global) {
    window_->showMenuAt(global);
}

void BillingViews::hideStatisticsMenu() {
    window_->hideMenus();
}

}  // namespace zelvori
