#include "billing/ListingCsv.h"

#include "common/CsvText.h"
#include "common/Text.h"

namespace zelvori {

namespace {

// Rows are gathered into pieces of about this size and written whole: a
// stream write per field would cost more than making the fields.
constexpr std::size_t kPieceBytes = 1 << 20;

}  // namespace

void writeListingCsv(std::ostream& out, const InvoiceListing& l, CsvHeader header) {
    writeListingCsv(out, rowWalk(l), header);
}

void writeListingCsv(std::ostream& out, const ListingRowWalk& rows, CsvHeader header) {
    if (header == CsvHeader::ColumnTitles) {
        // The list's columns in its order; the amount and its currency, which
        // the list shows joined in "Suma", come apart as "Valoare" and "Moneda".
        out << "Data Start,Ora,Data Stop,Ora,Durata,Valoare,Moneda,Cont,Viteza,"
               "Motiv deconectare,Suma\r\n";
    } else {
        out << "start_date,start_time,stop_date,stop_time,duration,amount,currency,account,speed,"
               "reason,suma\r\n";
    }
    std::string piece;
    piece.reserve(kPieceBytes + 4096);
    rows([&](const ListingRow& row) {
        const auto& r = row.record;
        const auto field = [&piece](std::string_view text) {
            appendCsvText(piece, text);
            piece += ',';
        };
        field(r.startDate);
        field(r.startTime);
        field(r.stopDate);
        field(r.stopTime);
        field(r.duration);
        appendGeneral(piece, r.amount);
        piece += ',';
        field(r.currency);
        field(r.account);
        appendGeneral(piece, r.speed);
        piece += ',';
        field(r.reason);
        appendCsvText(piece, row.suma);
        piece += "\r\n";
        if (piece.size() >= kPieceBytes) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            piece.clear();
        }
    });
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
}

}  // namespace zelvori
