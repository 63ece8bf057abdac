#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "billing/InvoiceListing.h"
#include "invoice/SessionStore.h"
#include "settings/SettingsStore.h"

namespace zelvori {

// The rate the invoice window opens a month with (afis_factura): the rate kept
// for it in "Curs Dolar", else the main window's rate, which is then kept for
// it so that the invoice stays at the rate of the day it was first opened.
std::string invoiceRateText(SettingsStore& store, const std::string& monthFileName,
                            std::string_view dolarText);

// What the invoice window shows when it opens a month file (afis_factura):
// the caption is the month file's name, the rate box holds rateText.
struct OpenedInvoice {
    std::string rateText;
    InvoiceListing listing;
    bool found = false;  // false when the file cannot be read (nothing listed)
};
OpenedInvoice afis_factura(SettingsStore& store, SessionStore& sessions,
                           const std::filesystem::path& folder, const std::string& monthFileName,
                           std::string_view dolarText, int billingYear);

// A rate of 100000 lei or more is refused by the rate box.
bool rateTooLarge(std::string_view rateText);

// The month picker: the invoice files of the billing year and the years
// before it, newest first, December to January within a year. Years are
// searched down to 2001 until 14 files have been found; a year once begun is
// listed whole.
std::vector<std::string> monthPickerList(const std::filesystem::path& folder,
                                         int currentBillingYear);

// An account's euro-priced sessions in the current billing month.
struct AccountMonthTotals {
    double amount = 0.0;
    std::string amountText;  // the amount as number text
    std::string time;        // "h:mm:ss"; empty when the account has no such session
};

// Fills the store with the month file and totals the account's sessions;
// nullopt when the file is missing or cannot be read.
std::optional<AccountMonthTotals> accountMonthTotals(SessionStore& store,
                                                     const std::filesystem::path& folder,
                                                     std::string_view monthFileName,
                                                     int billingYear, std::string_view account);

// Twice `count` blanks; count is taken within 0..255.
std::string fillerBlanks(int count);

}  // namespace zelvori
