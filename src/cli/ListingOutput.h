#pragma once

#include <ostream>

#include "billing/InvoiceListing.h"

namespace zelvori::cli {

// A listing as one JSON object: its rows, totals and label texts.
void printListingJson(std::ostream& out, const InvoiceListing& listing);
// The same with the caption, totals and labels of `summary` and the rows
// handed over one at a time. The totals and labels are read once the rows
// are through: a walk through the rows may be what sums them.
void printListingJson(std::ostream& out, const InvoiceListing& summary, const ListingRowWalk& rows);
// A listing as a table for people: the caption, the rows in columns as wide
// as their widest text, and the totals. Control characters become '?'.
void printListingTable(std::ostream& out, const InvoiceListing& listing);
// The same with the rows handed over one at a time (twice: once for the
// widths of the columns, once to print them).
void printListingTable(std::ostream& out, const InvoiceListing& summary,
                       const ListingRowWalk& rows);

}  // namespace zelvori::cli
