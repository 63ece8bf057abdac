#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "billing/InvoiceListing.h"
#include "invoice/SessionStore.h"

namespace zelvori {

// The per-account view: the sessions of the store whose account is the chosen
// entry of accountChoices(accounts), newest first, with their totals.
// " Toate conturile" takes every session; the final " " the ones without an
// account.
InvoiceListing accountView(const SessionStore& store, const std::vector<std::string>& accounts,
                           std::size_t choice, double rate);

}  // namespace zelvori
