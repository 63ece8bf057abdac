/*
 * Fills a folder with five invoice files, January to May, one per month, and stores a rate under
 * the file name for four of them. Every value comes from fixed arithmetic on the month and session
 * index, so a rerun with the same year rewrites the same content.
 */
#include "billing/ui/demo/SampleInvoices.h"

#include <cstdio>
#include <fstream>

#include "common/MonthNames.h"
#include "invoice/InvoiceLine.h"
#include "tariff/Duration.h"

namespace zelvori {
namespace {

std::string stamp(int day, int month, int year, int seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", day, month, year,
                  seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
    return buf;
}

}  // namespace

void writeSampleInvoices(const std::filesystem::path& installDir, int year,
                         SettingsStore& settings) {
    const std::filesystem::path folder = installDir / "Facturi";
    std::filesystem::create_directories(folder);
    const char* accounts[] = {"Dialnet", "Xnet Prepaid", "Rdsnet"};
    // One account with a long name, as users give them, for the printout.
    const char* longAccount = "Conexiunea de rezerva prin modemul din birou";
    for (int month = 1; month <= 5; ++month) {
        const std::string name = invoiceFileName(getluna(month), year);
        // Binary mode keeps the line ends exactly as written on Windows; truncation makes a rerun
        // replace the file, not append.
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out << invoiceHeader(name);
        const int sessions = 6 + month * 3;
        for (int i = 0; i < sessions; ++i) {
            // At most 21 sessions spread over 27 days, so days rise without repeating and stay
            // valid in February.
            const int day = 1 + (i * 27 / sessions);
            // Starts fall before 22:00 and lengths stay under 5520 seconds, so no session crosses
            // midnight and both stamps can share one day.
            const int startSec = 8 * 3600 + (i * 5231) % (14 * 3600);
            const int length = 120 + (i * 7919 + month * 331) % 5400;
            const bool lei = (i + month) % 5 == 0;
            // Started minutes are charged, an exact minute counting one more: 451 seconds gives 8,
            // or 0.1112.
            const double sum = lei ? 120.0 * (length / 60 + 1) : 0.0139 * (length / 60 + 1);
            const std::string start = stamp(day, month, year, startSec);
            const std::string stop = stamp(day, month, year, startSec + length);
            const SessionEnding ending =
                i % 4 == 3 ? SessionEnding::Program : SessionEnding::UserOrLine;
            const bool known = i % 6 != 5;
            out << composeInvoiceLine(
                       start, stop, clockText(length), sum, !lei,
                       invoiceTail(ending, known, i == 1 ? longAccount : accounts[i % 3],
                                   28800 + 4000 * (i % 7)))
                << kLineEnd;
        }
        if (month < 5) out << summaryBlock(leiSummaryLine({}, "0:00:00"));
        // February's rate is left unset; January's is 36250.
        if (month != 2) {
            settings.set(SettingsStore::kCursDolar, name, std::to_string(36000 + month * 250));
        }
    }
}

}  // namespace zelvori
