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
    // Tells the user what could not be saved; empty: nobody is told.
    std::function<void(const std::string&)> notice;

    void refreshMonthlyTotal() override;
    void resetTrafficLabels() override;
    void showSeeInvoiceWarning() override;
    void openInvoice(const std::filesystem::path& file, const std::string& name) override;
    void showNotice(const std::string& text) override;
};

}  // namespace zelvori
