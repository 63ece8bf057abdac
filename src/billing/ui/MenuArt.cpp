/*
 * Paints the menu pictures, the side band and the button icons with QPainter instead of loading
 * image files. MenuArt::picture splits an image number into a kind and a highlight flag: 11 to 14
 * go to arrowPicture, the rest through itemFor to itemPicture, which puts frame, glyph and label
 * together. Nothing is cached, so each call paints a new pixmap. QPixmap needs a QGuiApplication,
 * so none of this may be called before one exists.
 */
#include "billing/ui/MenuArt.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace zelvori {
namespace {

enum class Glyph { Date, Duration, Amount, Interval, Account, Statistics, Compare, Close };

struct Item {
    Glyph glyph;
    // Points at a string literal, so copies of an Item can share it and nothing frees it. Keep it
    // ASCII: itemPicture reads it as Latin-1, where a UTF-8 letter with a diacritic would show as
    // two characters.
    const char* label;
};

// Image-list number (normal picture) -> item.
bool itemFor(int normal, Item& out) {
    // Lists only the odd, normal numbers; the caller turns a highlighted number into its odd
    // partner first. An unknown number returns false and leaves `out` untouched.
    switch (normal) {
        case 1:
            out = {Glyph::Duration, "Dupa durata"};
            return true;
        case 3:
            out = {Glyph::Amount, "Dupa suma"};
            return true;
        case 5:
            out = {Glyph::Date, "Dupa data"};
            return true;
        case 7:
            out = {Glyph::Interval, "Alege intervalul"};
            return true;
        case 9:
            out = {Glyph::Close, "Inchide factura"};
            return true;
        case 21:
            out = {Glyph::Account, "Pe conturi"};
            return true;
        case 25:
            out = {Glyph::Statistics, "Statistica lunara"};
            return true;
        case 27:
            out = {Glyph::Compare, "Compara tarifele"};
            return true;
        default:
            return false;
    }
}

const QColor kInk(0x1d, 0x2b, 0x53);
const QColor kAccent(0xe0, 0x7a, 0x10);

// Draws one symbol inside `r`. Most offsets are fixed pixels, so the shapes suit the 18-pixel
// square that itemPicture passes and would not scale with a larger one. The numbers worked out
// below use that square: x 4 to 22, y 3 to 21.
void drawGlyph(QPainter& p, Glyph g, const QRectF& r, const QColor& ink) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Kept in a variable because two cases hand it to the painter again: Statistics after drawing
    // without outlines, Close after changing its colour and width.
    QPen pen(ink, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF c = r.center();
    switch (g) {
        case Glyph::Date: {
            const QRectF page = r.adjusted(2, 3, -2, -1);
            p.drawRoundedRect(page, 2, 2);
            p.fillRect(QRectF(page.left(), page.top(), page.width(), 4), ink);
            // Three by two dots for the days, at x 10, 14, 18 and y 14, 18, on a page that spans 6
            // to 20 both ways. The round cap turns each point into a dot.
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 2; ++j) {
                    p.drawPoint(QPointF(page.left() + 4 + i * 4, page.top() + 8 + j * 4));
                }
            }
            break;
        }
        case Glyph::Duration: {
            // Half of 18 less 2 gives radius 7, which leaves room for the outline; the upright
            // hand is then 4 long and the level one 3.
            const qreal rad = r.width() / 2 - 2;
            p.drawEllipse(c, rad, rad);
            p.drawLine(c, c + QPointF(0, -rad + 3));
            p.drawLine(c, c + QPointF(rad - 4, 0));
            break;
        }
        case Glyph::Amount: {
            const qreal rad = r.width() / 2 - 2;
            p.setBrush(QColor(0xf3, 0xc6, 0x3f));
            p.drawEllipse(c, rad, rad);
            QFont f = p.font();
            f.setBold(true);
            f.setPixelSize(static_cast<int>(rad * 1.4));
            p.setFont(f);
            p.drawText(r, Qt::AlignCenter, QString::fromUtf8("€"));
            break;
        }
        case Glyph::Interval: {
            const qreal y = c.y();
            p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
            p.drawLine(QPointF(r.left() + 2, y - 5), QPointF(r.left() + 2, y + 5));
            p.drawLine(QPointF(r.right() - 2, y - 5), QPointF(r.right() - 2, y + 5));
            p.drawLine(QPointF(r.left() + 5, y - 3), QPointF(r.left() + 2, y));
            p.drawLine(QPointF(r.left() + 5, y + 3), QPointF(r.left() + 2, y));
            p.drawLine(QPointF(r.right() - 5, y - 3), QPointF(r.right() - 2, y));
            p.drawLine(QPointF(r.right() - 5, y + 3), QPointF(r.right() - 2, y));
            break;
        }
        case Glyph::Account: {
            p.setBrush(ink);
            p.drawEllipse(QPointF(c.x(), r.top() + 6), 3.5, 3.5);
            QPainterPath body;
            body.moveTo(r.left() + 3, r.bottom() - 1);
            // A quadratic curve with level ends rises only halfway to its control point: from y 20
            // towards 10 it peaks at 15, just under the head, which ends at 12.5.
            body.quadTo(c.x(), r.top() + 7, r.right() - 3, r.bottom() - 1);
            body.closeSubpath();
            p.drawPath(body);
            break;
        }
        case Glyph::Statistics: {
            p.setPen(Qt::NoPen);
            // Three bars 4 wide with gaps of 1 start at x 6, 11 and 16; their heights are shares
            // of 15, so 6.75, 12 and 9.
            const qreal w = (r.width() - 6) / 3;
            const qreal hs[] = {0.45, 0.8, 0.6};
            const QColor colors[] = {QColor(0x3a, 0x7b, 0xd5), kAccent, QColor(0x2e, 0x9e, 0x57)};
            for (int i = 0; i < 3; ++i) {
                const qreal h = (r.height() - 3) * hs[i];
                p.setBrush(colors[i]);
                p.drawRect(QRectF(r.left() + 2 + i * (w + 1), r.bottom() - 1 - h, w, h));
            }
            p.setPen(pen);
            p.drawLine(QPointF(r.left() + 1, r.bottom() - 1),
                       QPointF(r.right() - 1, r.bottom() - 1));
            break;
        }
        case Glyph::Compare: {
            // A pair of scales.
            p.drawLine(QPointF(c.x(), r.top() + 2), QPointF(c.x(), r.bottom() - 1));
            p.drawLine(QPointF(c.x() - 4, r.bottom() - 1), QPointF(c.x() + 4, r.bottom() - 1));
            p.drawLine(QPointF(r.left() + 2, r.top() + 5), QPointF(r.right() - 2, r.top() + 3));
            p.setBrush(QColor(0xf3, 0xc6, 0x3f));
            // Angles count in sixteenths of a degree and a negative span runs clockwise, so this
            // is the lower half of the ellipse, closed by a straight rim.
            p.drawChord(QRectF(r.left(), r.top() + 6, 8, 7), 0, -180 * 16);
            p.setBrush(QColor(0x2e, 0x9e, 0x57));
            p.drawChord(QRectF(r.right() - 8, r.top() + 4, 8, 7), 0, -180 * 16);
            break;
        }
        case Glyph::Close: {
            pen.setColor(QColor(0xc0, 0x22, 0x22));
            pen.setWidthF(2.4);
            p.setPen(pen);
            p.drawLine(r.topLeft() + QPointF(4, 4), r.bottomRight() - QPointF(4, 4));
            p.drawLine(r.topRight() + QPointF(-4, 4), r.bottomLeft() + QPointF(4, -4));
            break;
        }
    }
    // Takes back the pen, brush and font changes of the case above, so the caller goes on with its
    // own settings.
    p.restore();
}

QPixmap itemPicture(const Item& item, bool highlighted) {
    const QSize s = MenuArt::itemSize();
    QPixmap pm(s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side puts the 1-pixel outline on pixel centres, where antialiasing
    // does not smear it over two rows.
    const QRectF box = QRectF(QPointF(0, 0), QSizeF(s)).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient grad(box.topLeft(), box.bottomLeft());
    if (highlighted) {
        grad.setColorAt(0, QColor(0xff, 0xe9, 0xb8));
        grad.setColorAt(1, QColor(0xf7, 0xb9, 0x4c));
        p.setPen(QPen(kAccent, 1));
    } else {
        grad.setColorAt(0, QColor(0xf6, 0xf7, 0xfb));
        grad.setColorAt(1, QColor(0xdc, 0xe2, 0xee));
        p.setPen(QPen(QColor(0xb8, 0xc2, 0xd6), 1));
    }
    p.setBrush(grad);
    p.drawRoundedRect(box, 4, 4);
    drawGlyph(p, item.glyph, QRectF(4, 3, 18, 18), highlighted ? QColor(0x5a, 0x2a, 0x00) : kInk);
    QFont f;
    f.setPixelSize(12);
    f.setBold(highlighted);
    p.setFont(f);
    p.setPen(highlighted ? QColor(0x3a, 0x1a, 0x00) : kInk);
    // The glyph ends at x 22, so the text starts 6 pixels after it and has 136 - 30 = 106 pixels;
    // a new label has to fit in that, in bold too.
    p.drawText(QRectF(28, 0, s.width() - 30, s.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QString::fromLatin1(item.label));
    return pm;
}

QPixmap arrowPicture(bool up, bool highlighted) {
    const QSize s = MenuArt::arrowSize();
    QPixmap pm(s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(QPointF(0, 0), QSizeF(s)).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(highlighted ? kAccent : QColor(0xb8, 0xc2, 0xd6), 1));
    p.setBrush(highlighted ? QColor(0xff, 0xe0, 0xa0) : QColor(0xf0, 0xf3, 0xf9));
    p.drawRoundedRect(box, 3, 3);
    // On the 26 by 23 picture this gives cx 13, top 5 and bottom 18: the up arrow has its tip at
    // (13, 5) and its base from x 6 to 20.
    const qreal cx = s.width() / 2.0, top = 5, bottom = s.height() - 5;
    QPolygonF tri;
    if (up)
        tri << QPointF(cx, top) << QPointF(cx + 7, bottom) << QPointF(cx - 7, bottom);
    else
        tri << QPointF(cx, bottom) << QPointF(cx + 7, top) << QPointF(cx - 7, top);
    p.setPen(Qt::NoPen);
    p.setBrush(highlighted ? kAccent : kInk);
    p.drawPolygon(tri);
    return pm;
}

// The coordinates are fixed for a 24-pixel square, so a larger pixmap alone would not enlarge the
// drawing. Later shapes cover earlier ones, as the printer's body does the sheet behind it, so the
// order within a case matters.
QPixmap buttonPicture(MenuArt::Button which) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(kInk, 1.5);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    switch (which) {
        case MenuArt::Button::Print:
            p.setBrush(Qt::white);
            p.drawRect(QRectF(7, 2.5, 10, 7));
            p.setBrush(QColor(0x9a, 0xa8, 0xc2));
            p.drawRoundedRect(QRectF(2.5, 8.5, 19, 9), 2, 2);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(7, 14.5, 10, 7));
            p.drawLine(QPointF(9, 17.5), QPointF(15, 17.5));
            break;
        case MenuArt::Button::SaveRate:
            p.setBrush(QColor(0x3a, 0x7b, 0xd5));
            p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 2, 2);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(7, 3.5, 10, 6));
            p.drawRect(QRectF(6.5, 13, 11, 7.5));
            break;
        case MenuArt::Button::Edit: {
            p.setBrush(Qt::white);
            p.drawRect(QRectF(3.5, 2.5, 13, 18));
            for (int i = 0; i < 4; ++i)
                p.drawLine(QPointF(6, 6.5 + i * 3.5), QPointF(13, 6.5 + i * 3.5));
            QPolygonF pencil;
            pencil << QPointF(21, 8) << QPointF(23, 10) << QPointF(13, 20) << QPointF(10, 21)
                   << QPointF(11, 18);
            p.setBrush(kAccent);
            p.drawPolygon(pencil);
            break;
        }
        case MenuArt::Button::Close:
            pen.setColor(QColor(0xc0, 0x22, 0x22));
            pen.setWidthF(3);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
            break;
        case MenuArt::Button::Csv: {
            p.setBrush(Qt::white);
            p.drawRect(QRectF(2.5, 3.5, 19, 17));
            p.setPen(QPen(QColor(0x2e, 0x9e, 0x57), 1.2));
            for (int i = 1; i < 4; ++i)
                p.drawLine(QPointF(2.5, 3.5 + i * 4.25), QPointF(21.5, 3.5 + i * 4.25));
            p.drawLine(QPointF(9, 3.5), QPointF(9, 20.5));
            p.drawLine(QPointF(15, 3.5), QPointF(15, 20.5));
            // Painted last so that the green header, which reaches the first row line at 3.5 +
            // 4.25 = 7.75, hides the tops of the column lines.
            p.fillRect(QRectF(3, 4, 18.5, 3.75), QColor(0x2e, 0x9e, 0x57));
            break;
        }
        case MenuArt::Button::Invoice: {
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4.5, 2.5, 15, 19));
            for (int i = 0; i < 3; ++i)
                p.drawLine(QPointF(7, 7 + i * 3.5), QPointF(17, 7 + i * 3.5));
            QFont f;
            f.setPixelSize(9);
            f.setBold(true);
            p.setFont(f);
            p.setPen(kAccent);
            p.drawText(QRectF(8, 14, 11, 8), Qt::AlignCenter, QString::fromUtf8("€"));
            break;
        }
    }
    return pm;
}

}  // namespace

QPixmap MenuArt::picture(int number) {
    // 11 and 12 point up, 13 and 14 down; the even ones are highlighted.
    if (number >= 11 && number <= 14) return arrowPicture(number <= 12, number % 2 == 0);
    // 22 becomes 21 with the highlight on; 0 becomes -1, which itemFor does not know, so the
    // result is a null pixmap.
    const int normal = number % 2 == 0 ? number - 1 : number;
    Item item{};
    if (!itemFor(normal, item)) return {};
    return itemPicture(item, number % 2 == 0);
}

QPixmap MenuArt::sideBand(QSize size) {
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient grad(0, 0, size.width(), 0);
    grad.setColorAt(0, QColor(0x1d, 0x2b, 0x53));
    grad.setColorAt(1, QColor(0x3a, 0x5a, 0x9e));
    p.fillRect(pm.rect(), grad);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0xf3, 0xc6, 0x3f));
    QFont f;
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    // Moves the origin near the bottom centre, then turns it a quarter anticlockwise, so the text
    // runs upwards. On a band 20 wide the baseline lies at x 15 and the letters reach left from
    // it. Swapping the two calls would apply the offset along the turned axes.
    p.translate(size.width() / 2.0 + 5, size.height() - 6);
    p.rotate(-90);
    p.drawText(0, 0, QStringLiteral("Zelvori"));
    return pm;
}

QIcon MenuArt::button(Button which) {
    return QIcon(buttonPicture(which));
}

}  // namespace zelvori
