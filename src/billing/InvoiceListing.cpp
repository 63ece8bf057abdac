#include "billing/InvoiceListing.h"

#include "common/Text.h"
#include "invoice/InvoiceFiles.h"
#include "invoice/InvoiceLine.h"
#include "tariff/AmountText.h"
#include "tariff/Duration.h"

namespace zelvori {

std::array<std::string, 9> ListingRow::columns() const {
    return {record.startDate, record.startTime,
            record.stopDate,  record.stopTime,
            record.duration,  suma,
            record.account,   speed,
            record.reason};
}

void setSumaText(std::string& out, const SessionRecord& r, double rate) {
    out = formatGeneral(r.amount);
    if (r.currency == "dol" || r.currency == "eur") {
        out += r.currency == "dol" ? "$ " : "€ ";
        out += leiWithVatNumber(r.amount, rate);
        out += " lei";
    }
}

std::string sumaText(const SessionRecord& r, double rate) {
    std::string s;
    setSumaText(s, r, rate);
    return s;
}

std::string speedText(double speed) {
    return speed != 0.0 && speed > 100 ? formatGeneral(speed) : std::string();
}

ListingRow listingRow(const SessionRecord& r, double rate) {
    return {r, sumaText(r, rate), speedText(r.speed)};
}

std::string label9Text(double total, double rate) {
    return leiNumber(total * rate, rate) +
           "+TVA= " + leiNumber(total * 0.19 * rate + total * rate, rate) + " lei";
}

InvoiceListing monthListing(const SessionStore& store, double rate, std::string caption) {
    InvoiceListing l;
    fillMonthListing(l, store, rate, std::move(caption));
    return l;
}

void fillMonthListing(InvoiceListing& l, const SessionStore& store, double rate,
                      std::string caption) {
    l.caption = std::move(caption);
    l.a = "Suma totala";
    l.b = "Timp total";
    l.euroTotal = 0.0;
    l.leiTotal = 0.0;
    const auto& recs = store.records();
    // Assigning over the rows already there keeps their strings' memory.
    l.rows.resize(recs.size());
    std::int64_t seconds = 0;
    std::size_t i = 0;
    for (auto it = recs.rbegin(); it != recs.rend(); ++it, ++i) {
        ListingRow& row = l.rows[i];
        row.record = *it;
        setSumaText(row.suma, *it, rate);
        row.speed = speedText(it->speed);
        (it->euro() ? l.euroTotal : l.leiTotal) += it->amount;
        seconds += durationSeconds(it->duration);
    }
    // The running sum of h:mm:ss texts, done once in seconds.
    l.totalTime = recs.empty() ? "00:00:00" : durationText(seconds);
    l.a1 = formatGeneral(roundEven(l.euroTotal, 5)) + " €";
    l.listedEuroTotal = l.euroTotal;
    l.label9 = label9Text(l.euroTotal, rate);
    l.b1 = l.totalTime;
    l.label10Visible = l.leiTotal != 0.0;
    l.label10Set = true;
    l.label10 = l.label10Visible ? leiNumber(l.leiTotal, rate) + " lei" : std::string();
}

bool loadMonthFile(SessionStore& store, const std::filesystem::path& folder,
                   std::string_view monthFileName, int billingYear) {
    store.clear();
    if (!isPlainFileName(monthFileName)) return false;
    return store.readFile(folder / std::string(monthFileName), billingYear);
}

std::vector<ListingRow> storeRows(const SessionStore& store, double rate) {
    std::vector<ListingRow> rows;
    fillStoreRows(rows, store, rate);
    return rows;
}

void fillStoreRows(std::vector<ListingRow>& rows, const SessionStore& store, double rate) {
    const auto& recs = store.records();
    rows.resize(recs.size());
    for (std::size_t i = 0; i < recs.size(); ++i) {
        rows[i].record = recs[i];
        setSumaText(rows[i].suma, recs[i], rate);
        rows[i].speed = speedText(recs[i].speed);
    }
}

}  // namespace zelvori
