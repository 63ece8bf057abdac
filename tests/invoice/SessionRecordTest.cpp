/*
 * Feeds invoice lines to load_element and compares the fields of the SessionRecord that comes
 * back. Some lines are typed by hand to cover older and odder shapes; others come from
 * composeInvoiceLine with invoiceTail, so writer and reader are held to one format and a change to
 * either must be matched in the other. The closing test goes one level up: it writes a month file
 * to a temporary folder and lets SessionStore pick the session lines out of it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "TempDir.h"
#include "invoice/InvoiceLine.h"
#include "invoice/SessionStore.h"

namespace zelvori {
namespace {

// A complete line of 96 characters, with an account and a speed but no reason. The random test
// cuts prefixes from it and the store test repeats it, so an edit here reaches them too.
constexpr const char* kUser =
    "05.04.2005 19:00:02-->05.04.2005 19:09:31   |00:09:29 >> 0.139 eur       folosind Dialnet "
    "%52000";

TEST(LoadElement, AUserEndedEuroSession) {
    const SessionRecord r = load_element(kUser, 2005);
    EXPECT_EQ(r.currency, "eur");
    EXPECT_EQ(r.startDate, "05.04.2005");
    EXPECT_EQ(r.startTime, "19:00:02");
    EXPECT_EQ(r.stopDate, "05.04.2005");
    EXPECT_EQ(r.stopTime, "19:09:31");
    EXPECT_EQ(r.duration, "00:09:29");
    EXPECT_EQ(r.amount, 0.139);
    EXPECT_EQ(r.account, "Dialnet");
    EXPECT_EQ(r.reason, "");
    EXPECT_EQ(r.speed, 52000);
    // 9 * 60 + 29. Stop minus start gives the same 569, so this check does not tell which of the
    // two the number is taken from.
    EXPECT_EQ(r.durationSeconds, 569);
    // Asserted rather than expected, because the next check dereferences the optional.
    ASSERT_TRUE(r.start.has_value());
    EXPECT_EQ(r.start->dateTimeText(), "05.04.2005 19:00:02");
    EXPECT_TRUE(r.euro());
}

TEST(LoadElement, TailsOfEveryVersion) {
    const std::string head = "05.04.2005 19:00:02-->05.04.2005 19:09:31   |00:09:29 >> ";
    // The head stays the same and only the text after ">> " varies. Two shapes of the reason are
    // pinned: after an account the bracketed text comes back without its last two characters,
    // "a)", while without "folosind" it comes back whole with one leading blank.
    const struct {
        std::string tail;
        const char* currency;
        double amount;
        const char* account;
        const char* reason;
        double speed;
    } cases[] = {
        {"0.4309 eur       folosind  Acasa  S-a blocat %28800", "eur", 0.4309, "Acasa",
         "S-a blocat", 28800},
        {"0.139 eur       folosind Acasa (deconectarea automata) %28800", "eur", 0.139, "Acasa",
         "(deconectarea automat", 28800},
        {"0.139 eur  (deconectarea automata)", "eur", 0.139, "", " (deconectarea automata)", 0},
        {"500 lei", "lei", 500, "", "", 0},
        {"500 lei       folosind My ISP %0", "lei", 500, "My ISP", "", 0},
        // Old versions priced in dollars; "dol" wins even when "lei" follows.
        {"0.5 dol       folosind leiuri %33600", "dol", 0.5, "leiuri", "", 33600},
        // Without a speed, as some old lines end.
        {"0.4309 eur       folosind Acasa  (deconectarea automata)", "eur", 0.4309, "Acasa",
         "(deconectarea automat", 0},
        {"0.05 eur       folosind NoSpeed", "eur", 0.05, "NoSpeed", "", 0},
        {"0.05 eur       folosind Acasa%28800", "eur", 0.05, "Acasa", "", 28800},
        // No currency word at all: lei, amount unreadable.
        {"12", "lei", 0, "", "", 0},
    };
    for (const auto& c : cases) {
        const SessionRecord r = load_element(head + c.tail, 2005);
        EXPECT_EQ(r.currency, c.currency) << c.tail;
        EXPECT_DOUBLE_EQ(r.amount, c.amount) << c.tail;
        EXPECT_EQ(r.account, c.account) << c.tail;
        EXPECT_EQ(r.reason, c.reason) << c.tail;
        EXPECT_EQ(r.speed, c.speed) << c.tail;
    }
}

// A round trip of 14 names, 3 endings and 2 currencies, 84 lines in all. The names imitate the
// marks the parser looks for: "Vodafone %3" resembles an account followed by a speed, "(Acasa)"
// resembles a bracketed reason, and "DSL S-a" starts like "S-a blocat". Whatever the name holds,
// it must come back unchanged and leave reason and speed intact.
TEST(LoadElement, ReadsBackEveryAccountNameTheWriterWrites) {
    // Connection names are the user's own: brackets, percent signs, blanks,
    // diacritics and trailing numbers are all common.
    const char* const names[] = {
        "Mobil (Orange)", "100%net", "Ștefănescu Net", "My ISP",  "Linia 2",
        "(Acasa)",        "50% 2",   "Vodafone %3",    "a ( b",   "x) (y",
        "Net 100%",       "%",       "dolina (eur)",   "DSL S-a",
    };
    // The reasons as load_element returns them, not as the writer puts them down; the Program one
    // is cut short just as in the hand-written tails.
    const struct {
        SessionEnding ending;
        const char* reason;
    } endings[] = {{SessionEnding::UserOrLine, ""},
                   {SessionEnding::Program, "(deconectarea automat"},
                   {SessionEnding::Recovered, "S-a blocat"}};
    for (const char* name : names) {
        for (const auto& e : endings) {
            for (const bool euro : {true, false}) {
                // 28800.5 is exact in binary, so the plain equality on the speed below fails if
                // either side drops the fraction.
                const std::string line =
                    composeInvoiceLine("05.04.2005 19:00:02", "05.04.2005 19:09:31", "00:09:29",
                                       0.139, euro, invoiceTail(e.ending, true, name, 28800.5));
                const SessionRecord r = load_element(line, 2005);
                EXPECT_EQ(r.account, name) << line;
                EXPECT_EQ(r.reason, e.reason) << line;
                EXPECT_EQ(r.speed, 28800.5) << line;
                EXPECT_EQ(r.currency, euro ? "eur" : "lei") << line;
                // Exact equality again: the writer has to print enough digits for 0.139 to read
                // back as the same double.
                EXPECT_EQ(r.amount, 0.139) << line;
            }
        }
    }
}

// Searching the whole line for a currency word would find the "eur" in "neurolink" and turn 700
// lei into euros. These rows hold the parser to the word or sign next to the number, with or
// without a blank before "€" and "$".
TEST(LoadElement, TheCurrencyIsTheUnitRightAfterTheAmount) {
    const std::string head = "05.04.2005 19:00:02-->05.04.2005 19:09:31   |00:09:29 >> ";
    const struct {
        std::string line;
        const char* currency;
        double amount;
        const char* account;
    } cases[] = {
        // As the writer makes them: account names holding "eur" or "dol" stay lei.
        {composeInvoiceLine("05.04.2005 19:00:02", "05.04.2005 19:09:31", "00:09:29", 700, false,
                            invoiceTail(SessionEnding::UserOrLine, true, "neurolink", 52000)),
         "lei", 700, "neurolink"},
        {composeInvoiceLine("05.04.2005 19:00:02", "05.04.2005 19:09:31", "00:09:29", 700, false,
                            invoiceTail(SessionEnding::Program, true, "dolina", 52000)),
         "lei", 700, "dolina"},
        {composeInvoiceLine("05.04.2005 19:00:02", "05.04.2005 19:09:31", "00:09:29", 12.5, false,
                            invoiceTail(SessionEnding::Recovered, true, "euro-net", 0)),
         "lei", 12.5, "euro-net"},
        {composeInvoiceLine("05.04.2005 19:00:02", "05.04.2005 19:09:31", "00:09:29", 0.139, true,
                            invoiceTail(SessionEnding::UserOrLine, true, "leiuri", 52000)),
         "eur", 0.139, "leiuri"},
        {head + "700 lei       folosind neurolink %52000", "lei", 700, "neurolink"},
        {head + "700 lei       folosind Dolina (deconectarea automata) %0", "lei", 700, "Dolina"},
        {head + "700 lei       folosind dolina %0", "lei", 700, "dolina"},
        {head + "0.2 eur       folosind dolar-net %0", "eur", 0.2, "dolar-net"},
        {head + "0.5 dol       folosind euro-net %0", "dol", 0.5, "euro-net"},
        {head + "1E-05 eur", "eur", 0.00001, ""},
        {head + "0.3 \u20ac       folosind Acasa %0", "eur", 0.3, "Acasa"},
        {head + "0.3\u20ac       folosind Acasa %0", "eur", 0.3, "Acasa"},
        {head + "0.4 $       folosind Acasa %0", "dol", 0.4, "Acasa"},
        {head + "0.4$       folosind Acasa %0", "dol", 0.4, "Acasa"},
        // No unit after the amount: nothing further on is taken for one.
        {head + "12       folosind euro %0", "lei", 0, "euro"},
    };
    // The reason and speed are not compared here, although several rows carry them.
    for (const auto& c : cases) {
        const SessionRecord r = load_element(c.line, 2005);
        EXPECT_EQ(r.currency, c.currency) << c.line;
        EXPECT_DOUBLE_EQ(r.amount, c.amount) << c.line;
        EXPECT_EQ(r.account, c.account) << c.line;
    }
}

TEST(LoadElement, MalformedLinesNeverFailAndKeepWhatCanBeRead) {
    // With nothing to read, the currency still falls back to "lei", the same default as for a line
    // without a unit.
    EXPECT_EQ(load_element("", 2005).currency, "lei");
    const SessionRecord shortLine = load_element("05.04.2005 19:0", 2005);
    EXPECT_EQ(shortLine.startDate, "05.04.2005");
    // The text field keeps the cut "19:0" as it stands, while the start moment further down fills
    // the gap with zeros and gives 19:00:00.
    EXPECT_EQ(shortLine.startTime, "19:0");
    EXPECT_EQ(shortLine.duration, "");
    EXPECT_EQ(shortLine.start.value().timeText(), "19:00:00");
    // 29 February of a year that has none: no start moment, the rest is read.
    const SessionRecord feb =
        load_element("29.02.2005 19:00:02-->01.03.2005 19:09:31   |00:09:29 >> 1 eur", 2005);
    // An empty start marks a date that does not exist, so code using a record has to test it
    // before reading the moment.
    EXPECT_FALSE(feb.start.has_value());
    EXPECT_EQ(feb.amount, 1);
    // "%" at the very end, "folosind" with nothing after it.
    EXPECT_EQ(load_element("x %", 2005).speed, 0);
    EXPECT_EQ(load_element("folosind", 2005).account, "");

    // The fixed seed repeats the same lines on each run with the same standard library, so a
    // failure can be reproduced. The distributions may give other values under another library.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> len(0, 200);
    const std::string alphabet = " .:%-|>eurldolS(afsin0123456789";
    // On even rounds the line gets the first 0 to 88 characters of kUser in front, so the cut
    // falls anywhere between the first date and the middle of the account name. Odd rounds are
    // noise from the first byte.
    for (int i = 0; i < 5000; ++i) {
        std::string line(static_cast<std::size_t>(len(rng)), ' ');
        for (char& c : line) {
            // Values below 128 pick from the 31 characters the format uses, for example 33 % 31 =
            // 2 gives ':'. The upper half stays as raw bytes, which brings in broken UTF-8 and,
            // where char is signed, negative values.
            const int b = byte(rng);
            c = b < 128 ? alphabet[static_cast<std::size_t>(b) % alphabet.size()]
                        : static_cast<char>(b);
        }
        // Mostly plausible prefixes so the tail parsing is reached.
        if (i % 2 == 0)
            line = std::string(kUser).substr(0, static_cast<std::size_t>(i % 90)) + line;
        const SessionRecord r = load_element(line, 2005);
        // The right fields of random text are unknown, so this asks just that the call returns,
        // without throwing, one of the three known currencies.
        EXPECT_TRUE(r.currency == "lei" || r.currency == "eur" || r.currency == "dol");
    }
    // The two million characters are glued to the speed; the amount stands before them and must
    // still be read.
    const SessionRecord huge = load_element(std::string(kUser) + std::string(2'000'000, 'x'), 2005);
    EXPECT_EQ(huge.amount, 0.139);
}

// 4500 lines with line ends plus one without make 4501 records. The blank, starred and total lines
// between them must not count.
TEST(SessionStore, ReadsOnlySessionLinesAndHoldsMoreThan4000) {
    test::TempDir dir;
    const auto file = dir.path() / "Mai 2005";
    {
        // Binary mode keeps each "\r\n" exactly as written. The inner block closes the stream, so
        // the whole file is on disk before the store reads it.
        std::ofstream out(file, std::ios::binary);
        out << invoiceHeader("Mai 2005");
        for (int i = 0; i < 4500; ++i) out << kUser << "\r\n";
        out << "\r\n" << std::string(45, '*') << "\r\n";
        out << "Suma totala: 1 €\r\n*\r\n<\r\n \r\n";
        out << "05.04.2005 19:00:02-->05.04.2005 19:09:31   |00:09:29 >> 1.5 eur";  // no line end
    }
    SessionStore store;
    ASSERT_TRUE(store.readFile(file, 2005));
    EXPECT_EQ(store.count(), 4501u);
    // The last line has no line end, so a reader that waits for one would lose the 1.5.
    EXPECT_EQ(store.records().back().amount, 1.5);
    // A file that is not there gives false and leaves the records already read in place.
    EXPECT_FALSE(store.readFile(dir.path() / "Iunie 2005", 2005));
    EXPECT_EQ(store.count(), 4501u);
}

}  // namespace
}  // namespace zelvori
