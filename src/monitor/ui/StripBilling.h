#pragma once

#include <filesystem>
#include <string>

#include "billing/ui/BillingViews.h"
#include "monitor/ui/StripBillingHost.h"

namespace zelvori {

class StripWindow;
class TextEditor;

// The billing windows joined to the strip: `viewlog` and `Combo2` open the
// invoice window, a click on the strip's background closes the picker and
// the statistics menu, and a closed month opens in the same invoice window.
class StripBilling {
public:
    StripBilling(StripWindow& strip, SettingsStore& store, const Clock& clock,
                 const SessionHost& session, std::filesystem::path folder, TextEditor& editor,
                 InvoicePrinter printer = InvoicePrinter());

    BillingViews& views() { return views_; }
    StripBillingHost& host() { return host_; }

    // afis_factura for a month file of the Facturi folder.
    void openInvoice(const std::string& monthFileName) { views_.openInvoice(monthFileName); }

private:
    StripBillingHost host_;
    BillingViews views_;
};

}  // namespace zelvori
