#include <gtest/gtest.h>

#include <fstream>

#include <QProcess>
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
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_FALSE(host.messages[0].error);
    EXPECT_NE(host.messages[0].text.find(pdf.string()), std::string::npos);
    EXPECT_NE(host.messages[0].text.find("Nu este instalata nicio imprimanta"), std::string::npos);

    // The text on the page, when poppler's pdftotext is at hand.
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext not installed";
    QProcess p;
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
    EXPECT_EQ(page.lines[5].line.text.substr(page.lines[5].line.text.size() - 8), "   Acasa");
    EXPECT_EQ(page.lines[8].line.text, "TOTAL: " + text("a1(1)").toStdString() + ">>" +
                                           text("Label9").toStdString() + " lei  1€=36000 lei");
    EXPECT_TRUE(page.lines[8].line.bold);
    EXPECT_EQ(page.lines[8].line.pointSize, 13);
    EXPECT_EQ(page.lines.back().line.text, "Quorvane Software Zelvori 2.73");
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
        EXPECT_LE(l.y + lineHeightInches(10), 11.0 - PrintLayout::kBottomMargin + 1e-9);
        if (l.page != lastPage) {
            EXPECT_EQ(l.page, lastPage + 1);
            EXPECT_DOUBLE_EQ(l.y, PrintLayout::kTop);
            lastPage = l.page;
        }
    }
    EXPECT_EQ(lastPage + 1, page.pages);
}

TEST_F(PrintingTest, APdfThatCannotBeWrittenSaysItCannotPrint) {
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
    window->listInterval();
    ASSERT_EQ(window->windowTitle(), "Intervalul 01.05-09.05");
    const PrintOutcome out = window->print();
    ASSERT_TRUE(out.ok && out.toPdf);
    EXPECT_EQ(out.pdfPath.toStdString(), (folder() / "Intervalul 01.05-09.05.pdf").string());
    EXPECT_TRUE(std::filesystem::exists(folder() / "Intervalul 01.05-09.05.pdf"));
}

}  // namespace
}  // namespace zelvori
