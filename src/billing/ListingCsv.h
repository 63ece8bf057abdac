#pragma once

#include <ostream>

#include "billing/InvoiceListing.h"

namespace zelvori {

// The rows of a listing as CSV with a header line, lines ended by CR LF as a
// spreadsheet expects: the fields of each session and its "Suma" text.
void writeListingCsv(std::ostream& out, const InvoiceListing& listing);

}  // namespace zelvori
