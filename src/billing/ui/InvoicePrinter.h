#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "billing/InvoicePrintout.h"

class QPagedPaintDevice;

namespace zelvori {

struct PrintOutcome {
    bool ok = false;
    bool toPdf = false;  // no printer: the page went to `pdfPath`
    QString pdfPath;
};

// Prints the invoice on the default printer. With no printer the same pages
// go to a PDF file, as Qt would otherwise print silently into nothing.
class InvoicePrinter {
public:
    // `printerPresent` tells whether there is a default printer; by default
    // the system's print service is asked.
    explicit InvoicePrinter(std::function<bool()> printerPresent = {});

    PrintOutcome print(const std::vector<PrintLine>& lines, const QString& pdfPath,
                       const QString& title) const;

    // Draws the pages on any paged device (a printer or a PDF writer).
    static bool render(QPagedPaintDevice& device, const std::vector<PrintLine>& lines);

private:
    std::function<bool()> printerPresent_;
};

}  // namespace zelvori
