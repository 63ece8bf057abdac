#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "billing/InvoicePrintout.h"
#include "billing/ui/PrintLayout.h"

class QFont;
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
    // Where each line goes on that device's pages, long lines broken to fit.
    static PrintLayout pageLayout(QPagedPaintDevice& device, const std::vector<PrintLine>& lines);
    static QFont printFont(const PrintLine& line);

private:
    std::function<bool()> printerPresent_;
};

}  // namespace zelvori
