#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <QObject>
#include <QPoint>
#include <QString>

#include "billing/ui/InvoicePrinter.h"
#include "invoice/InvoiceViewRequests.h"

class QComboBox;

namespace zelvori {

class BillingHost;
class InvoiceButton;
class InvoiceWindow;
class TextEditor;

// What the main window's strip calls: the invoice button and its month
// picker, opening a month's invoice (afis_factura), the statistics menu.
class BillingViews : public QObject {
    Q_OBJECT
public:
    BillingViews(BillingHost& host, TextEditor& editor, InvoicePrinter printer = InvoicePrinter(),
                 QObject* parent = nullptr);
    ~BillingViews() override;

    InvoiceWindow& invoiceWindow() const { return *window_; }

    // The `viewlog` button and `Combo2` for the strip; clicks are wired here.
    InvoiceButton* createInvoiceButton(QWidget* parent);
    // A strip with its own invoice button gives just its month picker; the
    // strip then calls invoiceButtonClicked itself.
    void attachPicker(QComboBox* picker);

    // `viewlog` clicked: the current month's invoice, or the month picker when
    // the option "all" is "true"; a second click closes the picker.
    void invoiceButtonClicked();
    // An entry of the month picker chosen.
    void monthPicked(int index);
    // afis_factura: the invoice window on a month file.
    void openInvoice(const std::string& monthFileName);
    // The tooltip of `viewlog`; `monthCostCaption` is the text of `totalsumu`.
    QString invoiceButtonTooltip(const QString& monthCostCaption) const;

    void showStatisticsMenu(QPoint global);
    void hideStatisticsMenu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BillingHost& host_;
    std::unique_ptr<InvoiceWindow> window_;
    QComboBox* picker_ = nullptr;
};

}  // namespace zelvori
