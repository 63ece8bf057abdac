/*
 * Counts the total refreshes and label resets, and logs the other calls as text in one list, which
 * keeps their order among themselves but not against the counted ones.
 */
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "invoice/InvoiceViewRequests.h"

namespace zelvori::test {

// Records what the session log asked of the windows, in order.
class RecordingInvoiceView final : public InvoiceViewRequests {
public:
    void refreshMonthlyTotal() override { ++totalRefreshes; }
    void resetTrafficLabels() override { ++trafficResets; }
    void showSeeInvoiceWarning() override { requests.push_back("warning"); }
    void openInvoice(const std::filesystem::path& file, const std::string& name) override {
        requests.push_back("open " + name);
        // Only this call adds a path, so the n-th path belongs to the n-th "open" entry, not to
        // requests[n].
        openedFiles.push_back(file);
    }
    void invoiceFull(const std::string& name) override { requests.push_back("full " + name); }

    int totalRefreshes = 0;
    int trafficResets = 0;
    std::vector<std::string> requests;
    std::vector<std::filesystem::path> openedFiles;
};

}  // namespace zelvori::test
