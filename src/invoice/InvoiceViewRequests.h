#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zelvori {

// What the session log asks of the windows. The main window implements it;
// tests record the requests.
class InvoiceViewRequests {
public:
    static constexpr std::string_view kSeeInvoiceText = "E timpul sa vezi factura!";
    static constexpr std::string_view kSeeInvoiceTitle = "Oh,nu se poate...";

    virtual ~InvoiceViewRequests() = default;

    // The month totals changed: rewrite the monthly total label.
    virtual void refreshMonthlyTotal() = 0;
    // The month's byte counters were reset to 0: rewrite their labels.
    virtual void resetTrafficLabels() = 0;
    // The warning kSeeInvoiceText with title kSeeInvoiceTitle. It returns at
    // once: a session may be starting, and its call may end, while it is up.
    virtual void showSeeInvoiceWarning() = 0;
    // Open the invoice window on a month file (afis_factura).
    virtual void openInvoice(const std::filesystem::path& file,
                             const std::string& monthFileName) = 0;
    // A line or the totals could not be saved, or came through later: the
    // text for the user, shown without waiting for him (the session end that
    // reports it must go on).
    virtual void showNotice(const std::string& text) = 0;
};

}  // namespace zelvori
