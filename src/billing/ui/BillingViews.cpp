#include "billing/ui/BillingViews.h"

#include <QComboBox>
#include <QEvent>
#include <QToolButton>

#include "billing/InvoiceOpening.h"
#include "billing/ui/BillingHost.h"
#include "billing/ui/InvoiceButton.h"
#include "billing/ui/InvoiceWindow.h"
#include "tariff/InvoiceFiles.h"
#include "tariff/InvoiceLine.h"

namespace zelvori {

BillingViews::BillingViews(BillingHost& host, TextEditor& editor, InvoicePrinter printer,
                           QObject* parent)
    : QObject(parent),
      host_(host),
      window_(std::make_unique<InvoiceWindow>(host, editor, std::move(printer))) {}

BillingViews::~BillingViews() = default;

InvoiceButton* BillingViews::createInvoiceButton(QWidget* parent) {
    button_ = new InvoiceButton(parent);
    connect(button_->button(), &QToolButton::clicked, this, &BillingViews::invoiceButtonClicked);
    connect(button_->picker(), &QComboBox::activated, this, &BillingViews::monthPicked);
    button_->picker()->installEventFilter(this);
    return button_;
}

bool BillingViews::eventFilter(QObject* watched, QEvent* event) {
    // A double click on the picker only closes it.
    if (button_ != nullptr && watched == button_->picker() &&
        event->type() == QEvent::MouseButtonDblClick) {
        button_->picker()->hide();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void BillingViews::invoiceButtonClicked() {
    host_.playClickSound();
    QComboBox* picker = button_ != nullptr ? button_->picker() : nullptr;
    if (picker != nullptr && picker->isVisible()) {
        picker->hide();
        return;
    }
    // The tooltip promises the picker for anything but "false"; the click keeps to it.
    if (host_.settings().startup("all") == "false") {
        const std::string name = invoiceFileName(host_.currentMonthName(), host_.billingYear());
        if (fexist(host_.invoiceFolder(), name)) openInvoice(name);
        return;
    }
    if (picker == nullptr) return;
    picker->clear();
    for (const auto& name : monthPickerList(host_.invoiceFolder(), host_.billingYear())) {
        picker->addItem(QString::fromStdString(name));
    }
    picker->setCurrentIndex(-1);
    picker->show();
}

void BillingViews::monthPicked(int index) {
    QComboBox* picker = button_ != nullptr ? button_->picker() : nullptr;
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
    return QStringLiteral("Arata factura pe luna curenta (") + monthCostCaption +
           QStringLiteral(" )");
}

void BillingViews::showStatisticsMenu(QPoint global) {
    window_->showMenuAt(global);
}

void BillingViews::hideStatisticsMenu() {
    window_->hideMenus();
}

}  // namespace zelvori
