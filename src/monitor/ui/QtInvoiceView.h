#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "invoice/InvoiceViewRequests.h"
#include "monitor/ui/NoticeBoxes.h"

namespace zelvori {

// The invoice side's requests to the windows.
class QtInvoiceView final : public InvoiceViewRequests {
public:
    std::function<void()> totalsChanged;
    // Opens the invoice window on a month file of the Facturi folder.
    std::function<void(const std::string& monthFileName)> showInvoice;
    // Tells the user what could not be saved; empty: nobody is told.
    std::function<void(const std::string&)> notice;

    void refreshMonthlyTotal() override;
    void resetTrafficLabels() override;
    // The warning box; the caller goes on while it is up.
    void showSeeInvoiceWarning() override;
    // While the warning is up the invoice waits for its answer, as it always
    // came after it.
    void openInvoice(const std::filesystem::path& file, const std::string& name) override;
    void showNotice(const std::string& text) override;
    // The window the invoice's boxes are shown over.
    void setBoxParent(std::function<QWidget*()> parent) { boxes_.parent = std::move(parent); }

private:
    void open(const std::filesystem::path& file, const std::string& name);

    NoticeBoxes boxes_;
};

}  // namespace zelvori
