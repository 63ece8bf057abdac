/*
 * Checks how the invoice shown in the billing window is laid out and printed when it goes to a
 * PDF. The fixture tests write a month file, open it in the window and print with a click or with
 * print(), then look at the PDF in the month folder and at the messages the host collected. The
 * layout tests call layoutPrintout directly and check positions in inches, page numbers and line
 * breaks. Two tests read the PDF back through pdftotext and stop as skipped at that point when the
 * tool is not installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "WindowFixture.h"
#include "billing/InvoicePrintout.h"
#include "billing/ui/IntervalPanel.h"
#include "billing/ui/PrintLayout.h"

namespace zelvori {
namespace {

using test::sessionLine;

class PrintingTest : public test::WindowFixture {
protected:
    // The file has to be in the folder before openMonth reads it. One session has an account and a
    // price in euros, the other has no account and a price in lei, so both row endings reach the
    // page.
    void SetUp() override {
        test::writeMonthFile(
            folder(), "Mai 2005",
            {sessionLine("02.05.2005 10:00:00", "00:10:00", "0.139", "eur", "Acasa"),
             sessionLine("03.05.2005 10:00:00", "00:00:30", "500", "lei")});
        window->openMonth("Mai 2005");
    }
};

TEST_F(PrintingTest, WithNoPrinterThePageGoesToAPdfBesideTheInvoiceAndTheUserIsTold) {
    click("Image1");
    const auto pdf = folder() / "Mai 2005.pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    std::ifstream in(pdf, std::ios::binary);
    // The buffer starts as five NULs, so a file shorter than the signature fails the comparison
    // below.
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_FALSE(host.messages[0].error);
    EXPECT_NE(host.messages[0].text.find(pdf.string()), std::string::npos);
    EXPECT_NE(host.messages[0].text.find("Nu este instalata nicio imprimanta"), std::string::npos);

    // The text on the page, when poppler's pdftotext is at hand.
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // The skip returns from the test here, after the checks on the file and the message have been
    // made.
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext not installed";
    QProcess p;
    // The dash sends the text to standard output, where it is read once the process has ended.
    p.start(pdftotext, {QString::fromStdString(pdf.string()), "-"});
    ASSERT_TRUE(p.waitForFinished(10000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Mai 2005"));
    EXPECT_TRUE(text.contains("03.05.2005"));
    EXPECT_TRUE(text.contains("Acasa"));
    EXPECT_TRUE(text.contains("Quorvane Software Zelvori 2.73"));
    EXPECT_TRUE(text.contains(QString::fromUtf8("1€=36000 lei")));
}

TEST_F(PrintingTest, ThePageHoldsTheCaptionTheRowsTheTotalAndTheSignatureInPlace) {
    const auto lines = invoicePrintout(window->shownListing(), "36000");
    const PrintLayout page = layoutPrintout(lines, 11.69);
    // Thirteen lines: index 0 is the caption, 4 and 5 are the two sessions, 8 is the total and 12
    // is the signature. The fixed indexes below rest on this, so the count is asserted first.
    ASSERT_EQ(page.lines.size(), 1u + 3 + 2 + 2 + 1 + 3 + 1);
    EXPECT_EQ(page.pages, 1);
    const PlacedLine& caption = page.lines[0];
    EXPECT_EQ(caption.line.text, "Mai 2005");
    EXPECT_EQ(caption.line.pointSize, 14);
    EXPECT_TRUE(caption.line.bold && caption.line.underline);
    EXPECT_DOUBLE_EQ(caption.x, 2.5);
    EXPECT_DOUBLE_EQ(caption.y, 1.0);
    // Rows in list order, newest first; an empty account ends after "Suma".
    EXPECT_EQ(page.lines[4].line.text, "03.05.2005  10:00:00  03.05.2005  23:59:59  00:00:30  500");
    EXPECT_EQ(page.lines[5].line.text.substr(0, 10), "02.05.2005");
    // The last 8 characters are three blanks and the five letters of the account.
    EXPECT_EQ(page.lines[5].line.text.substr(page.lines[5].line.text.size() - 8), "   Acasa");
    EXPECT_EQ(page.lines[8].line.text, "TOTAL: " + text("a1(1)").toStdString() + ">>" +
                                           text("Label9").toStdString() + "  1€=36000 lei");
    // Label9 already carries its unit, so the total line must not add a second one.
    EXPECT_TRUE(text("Label9").endsWith(" lei"));
    EXPECT_EQ(page.lines[8].line.text.find("lei lei"), std::string::npos);
    EXPECT_TRUE(page.lines[8].line.bold);
    EXPECT_EQ(page.lines[8].line.pointSize, 13);
    EXPECT_EQ(page.lines.back().line.text, "Quorvane Software Zelvori 2.73");
    // Starts at 1 because the caption stands at 2.5 in and not at the left margin. Comparing y
    // with the line before works because the listing fits one page; y starts over on a new one.
    for (std::size_t i = 1; i < page.lines.size(); ++i) {
        EXPECT_DOUBLE_EQ(page.lines[i].x, PrintLayout::kLeft);
        EXPECT_GT(page.lines[i].y, page.lines[i - 1].y);
    }
}

TEST(PrintLayout, LongListingsRunOverPagesWithinTheMargins) {
    std::vector<PrintLine> lines(200, PrintLine{"row", 10, false, false});
    const PrintLayout page = layoutPrintout(lines, 11.0);
    EXPECT_GT(page.pages, 1);
    int lastPage = 0;
    for (const auto& l : page.lines) {
        // y is the top of a line, so its height is added to get the bottom edge; 1e-9 absorbs
        // rounding.
        EXPECT_LE(l.y + lineHeightInches(10), 11.0 - PrintLayout::kBottomMargin + 1e-9);
        // Pages count from 0 and may go up by one at a time, with the first line of a new page at
        // kTop. The last index plus one must then equal the page count.
        if (l.page != lastPage) {
            EXPECT_EQ(l.page, lastPage + 1);
            EXPECT_DOUBLE_EQ(l.y, PrintLayout::kTop);
            lastPage = l.page;
        }
    }
    EXPECT_EQ(lastPage + 1, page.pages);
}

TEST_F(PrintingTest, ALongAccountNameGoesOnUnderItsRowWithinThePaper) {
    const std::string name =
        "Conexiunea de acasa prin modemul din sufragerie la furnizorul din cartier";
    test::writeMonthFile(folder(), "Iunie 2005",
                         {sessionLine("02.06.2005 10:00:00", "00:10:00", "0.139", "eur", name)});
    window->openMonth("Iunie 2005");
    const PrintOutcome out = window->print();
    ASSERT_TRUE(out.ok && out.toPdf);

    // Where every word landed on the page, when poppler's pdftotext is at hand.
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext not installed";
    QProcess p;
    // With -bbox pdftotext writes HTML that gives the box of each word in points, 72 to the inch.
    p.start(pdftotext, {"-bbox", out.pdfPath, "-"});
    ASSERT_TRUE(p.waitForFinished(10000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression pageRe(R"re(<page width="([0-9.]+)")re");
    const auto pageMatch = pageRe.match(html);
    ASSERT_TRUE(pageMatch.hasMatch());
    const double pageWidth = pageMatch.captured(1).toDouble();
    const QRegularExpression wordRe(
        R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    QStringList words;
    for (auto it = wordRe.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words << m.captured(3);
        // Half an inch is 36 points, and 0.5 is the tolerance for rounding in the boxes.
        EXPECT_LE(m.captured(2).toDouble(), pageWidth - 36 + 0.5)  // half an inch of margin
            << m.captured(3).toStdString() << " ends at " << m.captured(2).toStdString() << " of "
            << pageWidth;
    }
    // The whole name is printed, word by word in its order.
    const QString printed = words.join(' ');
    // A line break inside the name leaves no trace in the word list, so joining with single blanks
    // restores the name as it was typed.
    EXPECT_TRUE(printed.contains(QString::fromStdString(name))) << printed.toStdString();
}

TEST(PrintLayout, ALineTooWideForThePaperBreaksAtBlanksOrElseBetweenCharacters) {
    // A tenth of an inch a character, on paper 8 in wide: 7 in for a line.
    const PrintMeasure measure = [](const PrintLine&, std::string_view t) {
        std::size_t n = 0;
        // UTF-8 continuation bytes look like 10xxxxxx and are not counted, so the three bytes of
        // the euro sign measure as one character.
        for (const char c : t) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return static_cast<double>(n) / 10.0;
    };
    // At 0.1 in a character this word is 10 in long, more than a whole line, so it has to be split
    // between characters.
    const std::string word(100, 'x');
    const std::vector<PrintLine> lines = {{"Mai 2005", 14, true, true},
                                          {"02.05.2005  10:00:00   Acasa din €ras " + word, 10},
                                          {"TOTAL", 13, true}};
    const PrintLayout page = layoutPrintout(lines, 11.0, 8.0, measure);
    std::string joined;
    for (std::size_t i = 0; i < page.lines.size(); ++i) {
        const PlacedLine& l = page.lines[i];
        EXPECT_LE(l.x + measure(l.line, l.line.text), 8.0 - PrintLayout::kRightMargin + 1e-9)
            << l.line.text;
        if (i > 0) {
            EXPECT_GT(l.y, page.lines[i - 1].y);
        }
        // Collects the pieces of the middle line, leaving out the caption and the total.
        if (i > 0 && i + 1 < page.lines.size()) joined += l.line.text + "|";
    }
    EXPECT_EQ(page.lines.front().line.text, "Mai 2005");
    EXPECT_EQ(page.lines.back().line.text, "TOTAL");
    // Caption, first piece, two or more pieces of the long word, and the total: a line takes at
    // most 70 of its 100 letters.
    ASSERT_GE(page.lines.size(), 5u);
    // These 37 characters take 3.7 in. The long word does not fit behind them, so the line breaks
    // at the blank before it.
    EXPECT_EQ(page.lines[1].line.text, "02.05.2005  10:00:00   Acasa din €ras");
    EXPECT_DOUBLE_EQ(page.lines[1].x, PrintLayout::kLeft);
    EXPECT_DOUBLE_EQ(page.lines[2].x, PrintLayout::kLeft + PrintLayout::kContinuationIndent);
    std::string rejoined = joined;
    rejoined.erase(std::remove(rejoined.begin(), rejoined.end(), '|'), rejoined.end());
    // The blank at the break is dropped, while the runs of blanks inside the row and the letters
    // of the long word are kept in order.
    EXPECT_EQ(rejoined, "02.05.2005  10:00:00   Acasa din €ras" + word);
}

TEST_F(PrintingTest, APdfThatCannotBeWrittenSaysItCannotPrint) {
    // A directory under the PDF's name makes opening that file for writing fail.
    std::filesystem::create_directories(folder() / "Mai 2005.pdf");  // a folder in the way
    const PrintOutcome out = window->print();
    EXPECT_FALSE(out.ok);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Nu se poate tipari");
    EXPECT_TRUE(host.messages[0].error);
}

TEST_F(PrintingTest, AnIntervalCaptionPrintsToAPdfNamedAfterIt) {
    window->showIntervalPanel();
    IntervalPanel* p = window->intervalPanel();
    p->startDay()->setText("1");
    p->startMonth()->setText("5");
    p->stopDay()->setText("9");
    p->stopMonth()->setText("5");
    // The four fields must be filled before this call, which builds the caption from them: 1 and 5
    // become 01.05, 9 and 5 become 09.05. The PDF then takes the caption as its file name.
    window->listInterval();
    ASSERT_EQ(window->windowTitle(), "Intervalul 01.05-09.05");
    const PrintOutcome out = window->print();
    ASSERT_TRUE(out.ok && out.toPdf);
    EXPECT_EQ(out.pdfPath.toStdString(), (folder() / "Intervalul 01.05-09.05.pdf").string());
    EXPECT_TRUE(std::filesystem::exists(folder() / "Intervalul 01.05-09.05.pdf"));
}

}  // namespace
}  // namespace zelvori
