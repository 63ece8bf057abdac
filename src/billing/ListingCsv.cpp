#include "billing/ListingCsv.h"

#include "common/CsvText.h"

namespace zelvori {

void writeListingCsv(std::ostream& out, const InvoiceListing& l, CsvHeader header) {
    if (header == CsvHeader::ColumnTitles) {
        // The list's columns in its order; the amount and its currency, which
        // the list shows joined in "Suma", come apart as "Valoare" and "Moneda".
        out << "Data Start,Ora,Data Stop,Ora,Durata,Valoare,Moneda,Cont,Viteza,"
               "Motiv deconectare,Suma\r\n";
    } else {
        out << "start_date,start_time,stop_date,stop_time,duration,amount,currency,account,speed,"
               "reason,suma\r\n";
    }
    for (const auto& row : l.rows) {
        const auto& r = row.record;
        out << csvText(r.startDate) << ',' << csvText(r.startTime) << ',' << csvText(r.stopDate)
            << ',' << csvText(r.stopTime) << ',' << csvText(r.duration) << ','
            << csvNumber(r.amount) << ',' << csvText(r.currency) << ',' << csvText(r.account) << ','
            << csvNumber(r.speed) << ',' << csvText(r.reason) << ',' << csvText(row.suma) << "\r\n";
    }
}

}  // namespace zelvori
