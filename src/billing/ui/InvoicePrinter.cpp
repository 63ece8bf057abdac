/*
 * Turns a list of print lines into drawn pages, on the default printer when there is one and
 * otherwise in an A4 PDF file. The print method picks and sets up the device, and render draws
 * each line where pageLayout puts it. Positions are worked out in inches and multiplied by the
 * device's resolution only when drawn, so one path serves both devices.
 */
#include "billing/ui/InvoicePrinter.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include "billing/ui/PrintLayout.h"

namespace zelvori {

InvoicePrinter::InvoicePrinter(std::function<bool()> printerPresent)
    : printerPresent_(std::move(printerPresent)) {
    if (!printerPresent_) {
        printerPresent_ = [] { return !QPrinterInfo::defaultPrinter().isNull(); };
    }
}

QFont InvoicePrinter::printFont(const PrintLine& line) {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(line.pointSize);
    f.setBold(line.bold);
    f.setUnderline(line.underline);
    return f;
}

PrintLayout InvoicePrinter::pageLayout(QPagedPaintDevice& device,
                                       const std::vector<PrintLine>& lines) {
    const double dpiX = device.logicalDpiX();
    // Widths go to the layout in inches: at 300 dots per inch an advance of 600 dots comes back as
    // 2.
    const auto measure = [&device, dpiX](const PrintLine& line, std::string_view text) {
        const QFontMetricsF fm(printFont(line), &device);
        return fm.horizontalAdvance(
                   QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))) /
               dpiX;
    };
    return layoutPrintout(lines, device.height() / double(device.logicalDpiY()),
                          device.width() / dpiX, measure);
}

bool InvoicePrinter::render(QPagedPaintDevice& device, const std::vector<PrintLine>& lines) {
    QPainter p;
    if (!p.begin(&device)) return false;
    const double dpiX = device.logicalDpiX(), dpiY = device.logicalDpiY();
    const PrintLayout layout = pageLayout(device, lines);
    int page = 0;
    for (const auto& pl : layout.lines) {
        // Painting begins on page 0, so a new page is asked for only when the number changes; the
        // lines must therefore come in page order.
        if (pl.page != page) {
            if (!device.newPage()) return false;
            page = pl.page;
        }
        const QFont f = printFont(pl.line);
        p.setFont(f);
        const QFontMetricsF fm(f, &device);
        // The text is drawn from its baseline, so the ascent is added to the line's top edge.
        p.drawText(QPointF(pl.x * dpiX, pl.y * dpiY + fm.ascent()),
                   QString::fromStdString(pl.line.text));
    }
    return p.end();
}

PrintOutcome InvoicePrinter::print(const std::vector<PrintLine>& lines, const QString& pdfPath,
                                   const QString& title) const {
    PrintOutcome out;
    if (printerPresent_()) {
        QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setFullPage(true);
        printer.setDocName(title);
        out.ok = render(printer, lines);
        return out;
    }
    out.toPdf = true;
    out.pdfPath = QFileInfo(pdfPath).absoluteFilePath();
    QPdfWriter writer(out.pdfPath);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Zelvori"));
    // Resolution, size and margins are set before render, which reads them from the device for the
    // layout.
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    out.ok = render(writer, lines);
    return out;
}

}  // namespace zelvori
