#pragma once

#include <functional>

#include "tariff/InvoiceViewRequests.h"

namespace zelvori {

// The invoice side's requests to the windows. The invoice window itself is
// not part of this program yet: opening a file goes to the desktop's viewer.
class QtInvoiceView final : public InvoiceViewRequests {
public:
    std::function<void()> totalsChanged;

    void refreshMonthlyTotal() override;
    void resetTrafficLabels() override;
    void showSeeInvoiceWarning() override;
    void openInvoice(const std::filesystem::path& file, const std::string& name) override;
};

}  // namespace zelvori
