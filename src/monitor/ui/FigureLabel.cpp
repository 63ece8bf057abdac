/*
 * Paints one line of plain text from a cached QStaticText and hands everything else to QLabel.
 * Each paint asks drawnHere first, renews the cached layout if the text or font differs, then
 * works out the position from the alignment and draws. Because the comparison happens at paint
 * time, a changed text or font needs no extra call.
 */
#include "monitor/ui/FigureLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

namespace zelvori {

bool FigureLabel::drawnHere() const {
    const Qt::TextFormat format = textFormat();
    const bool plain =
        format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text()));
    // Whatever the drawing below does not handle, such as disabled text, wrapping, margins, style
    // sheets or a possible mnemonic ampersand, must fail this test and go to QLabel.
    return plain && isEnabled() && !wordWrap() && margin() == 0 && frameWidth() == 0 &&
           pixmap().isNull() && !testAttribute(Qt::WA_StyleSheet) &&
           !text().contains(QLatin1Char('\n')) && !text().contains(QLatin1Char('&'));
}

void FigureLabel::paintEvent(QPaintEvent* event) {
    if (!drawnHere()) {
        QLabel::paintEvent(event);
        return;
    }
    if (text().isEmpty()) return;
    // The empty text has returned already, so the first text to get here differs from the still
    // empty laidOut_ and is laid out.
    if (laidOut_.text() != text() || laidOutFont_ != font()) {
        laidOut_.setText(text());
        laidOut_.setTextFormat(Qt::PlainText);
        laidOut_.setPerformanceHint(QStaticText::AggressiveCaching);
        laidOut_.prepare(QTransform(), font());
        laidOutFont_ = font();
    }
    // Placed as QPainter::drawText places one line in the label's rectangle.
    const QRect r = contentsRect();
    // This resolves the alignment for right-to-left layouts, so the tests below deal with physical
    // sides.
    const int align = QStyle::visualAlignment(layoutDirection(), alignment());
    const QFontMetricsF fm(font());
    const qreal width = laidOut_.size().width();
    const qreal height = fm.ascent() + fm.descent();
    qreal x = r.x();
    if (align & Qt::AlignRight) {
        x += r.width() - width;
    } else if (align & Qt::AlignHCenter) {
        x += (r.width() - width) / 2;
    }
    qreal y = r.y();
    if (align & Qt::AlignBottom) {
        y += r.height() - height;
    } else if (align & Qt::AlignVCenter) {
        y += (r.height() - height) / 2;
    }
    QPainter p(this);
    p.setPen(QPen(palette().brush(foregroundRole()), p.pen().widthF()));
    if (width > r.width() || height > r.height()) p.setClipRect(r);
    p.drawStaticText(QPointF(x, y), laidOut_);
}

}  // namespace zelvori
