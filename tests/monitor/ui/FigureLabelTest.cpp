// The strip's figure labels draw their text themselves: pixel for pixel as
// QLabel draws it, for every alignment, size and colour the strip uses.
#include <QImage>
#include <QLabel>
#include <QTest>

#include "monitor/ui/FigureLabel.h"

using zelvori::FigureLabel;

namespace {

// Passing DrawChildren alone leaves out the window background, so the fill stays behind the text
// and both labels are drawn on the same ground.
QImage drawn(QLabel& l) {
    QImage img(l.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(90, 90, 160));  // black and yellow text both show on it
    l.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

void lookAlike(QLabel& mine, QLabel& theirs) {
    // The labels are never shown on screen, so the style's polishing is asked for here, before
    // either is drawn.
    for (QLabel* l : {&mine, &theirs}) l->ensurePolished();
    const QImage a = drawn(mine);
    const QImage b = drawn(theirs);
    // Sizes come first because the loop reads `b` at the coordinates of `a`. A failed QCOMPARE
    // returns from this helper only, and the calling test runs on.
    QCOMPARE(a.size(), b.size());
    // Counting the pixels that differ makes a failure print how far apart the two pictures are,
    // not just that they are.
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
    QCOMPARE(differing, 0);
}

}  // namespace

class FigureLabelTest : public QObject {
    Q_OBJECT
private slots:
    void drawsAsQLabelDoes_data();
    void drawsAsQLabelDoes();
    void followsTextFontAndColourChanges();
    void leavesWhatIsNotPlainToQLabel();
};

void FigureLabelTest::drawsAsQLabelDoes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("align");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("bold");
    // The alignment travels as a plain int, the type of its column, and is cast back to
    // Qt::Alignment in the test.
    const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
    QTest::newRow("the session's time") << "00:12:07" << left << QSize(122, 24) << 14 << false;
    QTest::newRow("the sum, bold") << "12.34 €" << left << QSize(74, 20) << 11 << true;
    QTest::newRow("right") << "0.07" << int(Qt::AlignRight | Qt::AlignVCenter) << QSize(57, 13) << 8
                           << true;
    QTest::newRow("centred") << "0.01 €/1 s" << int(Qt::AlignCenter) << QSize(88, 13) << 7 << false;
    QTest::newRow("top") << "Neconectat" << int(Qt::AlignLeft | Qt::AlignTop) << QSize(122, 30)
                         << 12 << false;
    QTest::newRow("bottom right") << "23:59" << int(Qt::AlignRight | Qt::AlignBottom)
                                  << QSize(40, 20) << 8 << false;
    // These last rows are the edge cases: text that must be cut at the side, text that must be cut
    // in height (14 points in 8 pixels), and no text at all.
    QTest::newRow("wider than its place")
        << "Portul de comunicare se deschide..." << left << QSize(60, 13) << 7 << false;
    QTest::newRow("taller than its place") << "00:00:01" << left << QSize(80, 8) << 14 << false;
    QTest::newRow("empty") << "" << left << QSize(50, 13) << 8 << false;
}

void FigureLabelTest::drawsAsQLabelDoes() {
    QFETCH(QString, text);
    QFETCH(int, align);
    QFETCH(QSize, size);
    QFETCH(int, points);
    QFETCH(bool, bold);
    FigureLabel mine(text);
    QLabel theirs(text);
    QFont f("DejaVu Sans Condensed");
    f.setPointSize(points);
    f.setBold(bold);
    // The cast gives both list entries the type QLabel*; without it the loop's list would have two
    // pointer types and not compile.
    for (QLabel* l : {static_cast<QLabel*>(&mine), &theirs}) {
        l->setFont(f);
        l->resize(size);
        l->setAlignment(Qt::Alignment(align));
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor(255, 255, 0));
        l->setPalette(p);
    }
    lookAlike(mine, theirs);
}

// The early draw gives `mine` a layout that the later changes make stale, while `theirs` is first
// drawn after them and serves as the fresh reference.
void FigureLabelTest::followsTextFontAndColourChanges() {
    FigureLabel mine("0.01 €");
    QLabel theirs;
    mine.resize(74, 20);
    theirs.resize(74, 20);
    (void)drawn(mine);  // laid out once with the first text
    QFont f("DejaVu Sans Condensed");
    f.setPointSize(11);
    f.setBold(true);
    QPalette p = mine.palette();
    p.setColor(QPalette::WindowText, QColor(0, 255, 0));
    for (QLabel* l : {static_cast<QLabel*>(&mine), &theirs}) {
        // QLabel::setText is not virtual, so through this pointer QLabel's own version runs, and
        // FigureLabel has to notice the new text by other means.
        l->setText("0.02 €");
        l->setFont(f);
        l->setPalette(p);
    }
    lookAlike(mine, theirs);
    // Now the font changes alone, from 11 to 9 points, so a layout renewed only on new text would
    // show up here.
    f.setPointSize(9);
    mine.setFont(f);
    theirs.setFont(f);
    lookAlike(mine, theirs);
}

void FigureLabelTest::leavesWhatIsNotPlainToQLabel() {
    // Rich text, a frame, a margin, wrapped lines, mnemonics, a disabled label.
    const auto both = [](const std::function<void(QLabel&)>& set) {
        // A new pair for each case keeps one case's frame, margin or wrapping out of the next.
        FigureLabel mine;
        QLabel theirs;
        for (QLabel* l : {static_cast<QLabel*>(&mine), &theirs}) {
            l->resize(120, 40);
            set(*l);
        }
        lookAlike(mine, theirs);
    };
    both([](QLabel& l) { l.setText("<b>12</b> lei"); });
    both([](QLabel& l) {
        l.setText("0.07");
        l.setFrameStyle(QFrame::Box);
    });
    both([](QLabel& l) {
        l.setText("0.07");
        l.setMargin(3);
    });
    both([](QLabel& l) {
        l.setText("a text long enough to wrap over two lines");
        l.setWordWrap(true);
    });
    both([](QLabel& l) { l.setText("two\nlines"); });
    both([](QLabel& l) { l.setText("R&D"); });
    // Qt takes a disabled widget's colours from another palette group, so the text colour of an
    // enabled label would not match here.
    both([](QLabel& l) {
        l.setText("0.07");
        l.setEnabled(false);
    });
}

QTEST_MAIN(FigureLabelTest)
#include "FigureLabelTest.moc"
