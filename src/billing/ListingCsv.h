#pragma once

#include <ostream>

#include "billing/InvoiceListing.h"

namespace zelvori {

// The header line of a listing's CSV.
enum class CsvHeader {
    // The field names, as the command line's JSON names them (for scripts).
    FieldNames,
    // The invoice window's column titles, for the user's spreadsheet.
    ColumnTitles,
};

// The rows of a listing as CSV with a header line, lines ended by CR LF as a
// spreadsheet expects: the fields of each session and its "Suma" text.
void writeListingCsv(std::ostream& out, const InvoiceListing& listing,
                     CsvHeader header = CsvHeader::FieldNames);
// The same for rows handed over one at a time.
void writeListingCsv(std::ostream& out, const ListingRowWalk& rows,
                     CsvHeader header = CsvHeader::FieldNames);

}  // namespace zelvori
