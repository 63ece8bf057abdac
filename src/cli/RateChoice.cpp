#include "cli/RateChoice.h"

#include <ostream>

#include "common/Text.h"
#include "tariff/EuroRate.h"

namespace zelvori::cli {

std::optional<double> chooseEuroRate(CliContext& ctx, const std::optional<std::string>& given,
                                     const SettingsStore& store, const std::string& invoiceName) {
    if (given) {
        const RateReading r = readEuroRate(*given);
        if (!r.rate) ctx.err() << "zelvori-cli invoice: --rate: " << r.problem << "\n";
        return r.rate;
    }
    // A kept rate is read as the program reads it, by its leading number, and
    // answers to the same rule as one given with --rate.
    const std::string kept =
        invoiceName.empty() ? std::string() : store.get(SettingsStore::kCursDolar, invoiceName);
    const bool fromInvoice = !kept.empty();
    const std::string text = fromInvoice ? kept : store.get(SettingsStore::kStartup, "dolar");
    const double rate = Val(text);
    if (!rateInRange(rate)) {
        ctx.err() << "zelvori-cli invoice: the rate kept "
                  << (fromInvoice ? "for \"" + invoiceName + "\" in section \"Curs Dolar\""
                                  : std::string("in \"dolar\""))
                  << " is \"" << text << "\", and a rate must be from 0 up to, not including, "
                  << "100000 lei per euro; give one with --rate\n";
        return std::nullopt;
    }
    return rate;
}

}  // namespace zelvori::cli
