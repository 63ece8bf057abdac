#pragma once

#include <functional>

#include "invoice/InvoiceViewRequests.h"

namespace zelvori {

// The invoice side's requests to the windows.
class QtInvoiceView final : public InvoiceViewRequests {
public:
    std::function<void()> totalsChanged;
    // Opens the invoice window on a month file of the Facturi folder.
    std::function<void(const std::string& monthFileName)> showInvoice;
    // The "see the invoice" warning; empty: the modal message box.
    std::function<void()> seeInvoiceWarning;
    // The message that a month's file is full; empty: the modal message box.
    std::function<void(const std::string& text)> invoiceFullWarning;

    void refreshMonthlyTotal() override;
    void resetTrafficLabels() override;
    void showSeeInvoiceWarning() override;
    void openInvoice(const std::filesystem::path& file, const std::string& name) override;
    void invoiceFull(const std::string& monthFileName) override;
};

}  // namespace zelvori
