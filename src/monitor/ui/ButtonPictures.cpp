/*
 * Paints button pictures, presence marks and the application icon in code, with no image files.
 * For a button, picture() prepares a transparent pixmap, face() lays down the rounded background
 * and drawGlyph() puts the symbol on top, in that order because the face would cover the symbol.
 * Sizes are mostly fractions of the button's width, so the same drawing serves small and large
 * buttons. Nothing is kept between calls: each one makes its own pixmap and painter. presence()
 * has its own drawing, while appIcon() reuses picture().
 */
#include "monitor/ui/ButtonPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace zelvori {
namespace {

using Kind = ButtonPictures::Kind;

// Symbol colours for the normal and the lit form; parts with a colour of their own, such as green
// arcs or red crosses, pick it in drawGlyph.
const QColor kInk(235, 240, 250);
const QColor kLitInk(255, 255, 255);

// Small buttons get a fixed corner radius of 2.5, the others a fifth of their width, so 40 wide
// gives 8.
void face(QPainter& p, const QRectF& r, bool lit, bool small) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    if (lit) {
        g.setColorAt(0, QColor(86, 156, 236));
        g.setColorAt(1, QColor(28, 92, 178));
    } else {
        g.setColorAt(0, QColor(62, 74, 98));
        g.setColorAt(1, QColor(30, 36, 52));
    }
    const qreal radius = small ? 2.5 : r.width() / 5.0;
    p.setPen(QPen(lit ? QColor(170, 210, 255) : QColor(90, 104, 132), 1.0));
    p.setBrush(g);
    // Moved in by half a unit so that the border, 1 wide, lies wholly inside the picture instead
    // of being cut at its edge.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// Draws the receiver and the body of a telephone, with all points as fractions of r so that it
// stretches with the rectangle. It leaves the painter with no pen and with ink as brush, so a
// caller that goes on drawing must set what it needs again.
void handset(QPainter& p, const QRectF& r, const QColor& ink) {
    QPainterPath path;
    const qreal w = r.width(), h = r.height();
    const QPointF o = r.topLeft();
    // The outline runs from the left end over the outer arch to the right end, then back along the
    // flatter inner arch, which leaves the two ends hanging lower than the grip.
    path.moveTo(o + QPointF(0.12 * w, 0.30 * h));
    path.cubicTo(o + QPointF(0.12 * w, 0.05 * h), o + QPointF(0.88 * w, 0.05 * h),
                 o + QPointF(0.88 * w, 0.30 * h));
    path.lineTo(o + QPointF(0.88 * w, 0.42 * h));
    path.lineTo(o + QPointF(0.66 * w, 0.42 * h));
    path.lineTo(o + QPointF(0.62 * w, 0.30 * h));
    path.cubicTo(o + QPointF(0.55 * w, 0.24 * h), o + QPointF(0.45 * w, 0.24 * h),
                 o + QPointF(0.38 * w, 0.30 * h));
    path.lineTo(o + QPointF(0.34 * w, 0.42 * h));
    path.lineTo(o + QPointF(0.12 * w, 0.42 * h));
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(path);
    // The telephone's body.
    QPainterPath body;
    body.moveTo(o + QPointF(0.30 * w, 0.50 * h));
    body.lineTo(o + QPointF(0.70 * w, 0.50 * h));
    body.lineTo(o + QPointF(0.84 * w, 0.90 * h));
    body.lineTo(o + QPointF(0.16 * w, 0.90 * h));
    body.closeSubpath();
    p.drawPath(body);
}

// Draws the symbol of one kind into r, the whole button. Most cases measure both directions in
// units of the width w, from an edge or from the centre, so shapes keep their proportions when the
// button is not square. Cases change pen and brush without restoring them, which works because
// picture() draws nothing afterwards. There is no default branch: a kind without a case would show
// the bare face.
void drawGlyph(QPainter& p, Kind kind, const QRectF& r, bool lit) {
    const QColor ink = lit ? kLitInk : kInk;
    const qreal w = r.width();
    // The common line is a twelfth of the width but at least 1.2, so a button 12 wide gets 1.2
    // instead of 1.0. Round caps matter to the cases that draw single points or open lines with
    // it.
    QPen pen(ink, qMax(1.2, w / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF c = r.center();
    switch (kind) {
        case Kind::Connect: {
            handset(p, r.adjusted(w * 0.1, w * 0.12, -w * 0.1, -w * 0.05), ink);
            p.setPen(QPen(lit ? QColor(120, 255, 140) : QColor(90, 210, 110), w / 10.0,
                          Qt::SolidLine, Qt::RoundCap));
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
            // 0 and 90 * 16 give the upper right quarter: a signal leaving the telephone.
            p.drawArc(QRectF(c.x() + w * 0.12, r.top(), w * 0.3, w * 0.3), 0, 90 * 16);
            break;
        }
        case Kind::Dial: {
            handset(p, r.adjusted(w * 0.12, w * 0.18, -w * 0.12, -w * 0.05), ink);
            p.setBrush(lit ? QColor(120, 255, 140) : QColor(90, 210, 110));
            p.setPen(Qt::NoPen);
            // Three dots above the receiver, at 0.32, 0.50 and 0.68 of the width.
            for (int i = 0; i < 3; ++i) {
                p.drawEllipse(QPointF(r.left() + w * (0.32 + 0.18 * i), r.top() + w * 0.12),
                              w * 0.05, w * 0.05);
            }
            break;
        }
        case Kind::Invoice: {
            const QRectF page(r.left() + w * 0.22, r.top() + w * 0.12, w * 0.56, w * 0.76);
            p.setBrush(lit ? QColor(255, 255, 255) : QColor(220, 226, 236));
            p.setPen(Qt::NoPen);
            p.drawRect(page);
            p.setPen(QPen(QColor(40, 60, 100), w / 22.0));
            // Four lines of writing at 0.20, 0.38, 0.56 and 0.74 of the page's height; the last
            // stops earlier, like the end of a paragraph.
            for (int i = 0; i < 4; ++i) {
                const qreal y = page.top() + page.height() * (0.2 + 0.18 * i);
                p.drawLine(QPointF(page.left() + w * 0.07, y),
                           QPointF(page.right() - w * (i == 3 ? 0.2 : 0.07), y));
            }
            break;
        }
        case Kind::Scheduler:
        // Both kinds share the clock with its hands at twelve and three; y grows downwards, so the
        // negative offset points up. The synchronising form adds two green arcs around it.
        case Kind::ClockSync: {
            const qreal rad = w * 0.32;
            p.drawEllipse(c, rad, rad);
            p.drawLine(c, c + QPointF(0, -rad * 0.7));
            p.drawLine(c, c + QPointF(rad * 0.5, 0));
            if (kind == Kind::ClockSync) {
                p.setPen(QPen(lit ? QColor(120, 255, 140) : QColor(90, 210, 110), w / 14.0,
                              Qt::SolidLine, Qt::RoundCap));
                // The arcs cover 30 to 150 and 210 to 330 degrees, leaving gaps at the left and
                // right. Their radius is 1.35 * 0.32 = 0.432 of the width, which still fits inside
                // the half width of 0.5.
                p.drawArc(QRectF(c.x() - rad * 1.35, c.y() - rad * 1.35, rad * 2.7, rad * 2.7),
                          30 * 16, 120 * 16);
                p.drawArc(QRectF(c.x() - rad * 1.35, c.y() - rad * 1.35, rad * 2.7, rad * 2.7),
                          210 * 16, 120 * 16);
            }
            break;
        }
        case Kind::Options: {
            const qreal outer = w * 0.34, inner = w * 0.22;
            QPainterPath gear;
            // Sixteen points, 22.5 degrees apart, alternate between the outer and the inner radius
            // and so form eight teeth. The first point has to open the path; the others extend it.
            for (int i = 0; i < 16; ++i) {
                const qreal a = qDegreesToRadians(i * 22.5);
                const qreal rr = (i % 2 == 0) ? outer : inner;
                const QPointF pt = c + QPointF(rr * qCos(a), rr * qSin(a));
                if (i == 0) {
                    gear.moveTo(pt);
                } else {
                    gear.lineTo(pt);
                }
            }
            gear.closeSubpath();
            gear.addEllipse(c, w * 0.09, w * 0.09);
            // The hub circle lies inside the outline, so the odd-even rule leaves it unpainted and
            // the button's face shows through as a hole.
            gear.setFillRule(Qt::OddEvenFill);
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawPath(gear);
            break;
        }
        case Kind::ProgramList: {
            for (int i = 0; i < 3; ++i) {
                const qreal y = r.top() + w * (0.28 + 0.22 * i);
                // A single point is as large as the pen, and its round cap turns it into the
                // bullet before the line.
                p.drawPoint(QPointF(r.left() + w * 0.25, y));
                p.drawLine(QPointF(r.left() + w * 0.4, y), QPointF(r.right() - w * 0.2, y));
            }
            break;
        }
        case Kind::Minimize:
            // Vertical positions here and in the close cross come from the height, so both marks
            // stay in place on buttons that are wider than high.
            p.drawLine(QPointF(r.left() + w * 0.25, r.bottom() - r.height() * 0.3),
                       QPointF(r.right() - w * 0.25, r.bottom() - r.height() * 0.3));
            break;
        case Kind::Close:
            p.drawLine(QPointF(r.left() + w * 0.3, r.top() + r.height() * 0.25),
                       QPointF(r.right() - w * 0.3, r.bottom() - r.height() * 0.25));
            p.drawLine(QPointF(r.right() - w * 0.3, r.top() + r.height() * 0.25),
                       QPointF(r.left() + w * 0.3, r.bottom() - r.height() * 0.25));
            break;
        case Kind::Help: {
            QFont f;
            // The conversion to int cuts off the fraction, so a height of 7 gives 5, and the lower
            // bound raises that to 6; a font's pixel size must be above zero.
            f.setPixelSize(qMax(6, int(r.height() * 0.8)));
            f.setBold(true);
            p.setFont(f);
            p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
            break;
        }
        case Kind::NewAccount: {
            // A plus sign.
            p.setPen(QPen(lit ? QColor(150, 255, 160) : QColor(110, 220, 125), w / 8.0,
                          Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(c.x(), r.top() + w * 0.25), QPointF(c.x(), r.bottom() - w * 0.25));
            p.drawLine(QPointF(r.left() + w * 0.25, c.y()), QPointF(r.right() - w * 0.25, c.y()));
            break;
        }
        case Kind::EditAccount: {
            // A pencil.
            p.setPen(QPen(ink, w / 7.0, Qt::SolidLine, Qt::FlatCap));
            // The shaft runs from lower left to upper right with flat ends, so that it meets the
            // yellow tip without a round cap bulging over it.
            p.drawLine(QPointF(r.left() + w * 0.32, r.bottom() - w * 0.32),
                       QPointF(r.right() - w * 0.24, r.top() + w * 0.24));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 205, 80));
            QPainterPath tip;
            tip.moveTo(r.left() + w * 0.22, r.bottom() - w * 0.22);
            tip.lineTo(r.left() + w * 0.26, r.bottom() - w * 0.40);
            tip.lineTo(r.left() + w * 0.40, r.bottom() - w * 0.26);
            tip.closeSubpath();
            p.drawPath(tip);
            break;
        }
        case Kind::RenameAccount: {
            // "Ab" with a text cursor.
            QFont f;
            f.setPixelSize(qMax(6, int(r.height() * 0.45)));
            f.setBold(true);
            p.setFont(f);
            // Taking 18% of the width off the right side moves the centred letters left by 9% and
            // makes room for the cursor line at 20% from the right edge.
            p.drawText(r.adjusted(0, 0, -w * 0.18, 0), Qt::AlignCenter, QStringLiteral("Ab"));
            p.setPen(QPen(lit ? QColor(255, 230, 140) : QColor(255, 205, 80), qMax(1.0, w / 16.0)));
            p.drawLine(QPointF(r.right() - w * 0.2, r.top() + w * 0.25),
                       QPointF(r.right() - w * 0.2, r.bottom() - w * 0.25));
            break;
        }
        case Kind::DeleteAccount: {
            // A red cross.
            p.setPen(QPen(lit ? QColor(255, 140, 140) : QColor(230, 90, 90), w / 8.0, Qt::SolidLine,
                          Qt::RoundCap));
            // Unlike the close cross, both directions are inset by the width.
            p.drawLine(QPointF(r.left() + w * 0.3, r.top() + w * 0.3),
                       QPointF(r.right() - w * 0.3, r.bottom() - w * 0.3));
            p.drawLine(QPointF(r.right() - w * 0.3, r.top() + w * 0.3),
                       QPointF(r.left() + w * 0.3, r.bottom() - w * 0.3));
            break;
        }
        case Kind::Run: {
            QPainterPath play;
            // A triangle pointing right, with its tip at half the height.
            play.moveTo(r.left() + w * 0.36, r.top() + w * 0.26);
            play.lineTo(r.right() - w * 0.26, c.y());
            play.lineTo(r.left() + w * 0.36, r.bottom() - w * 0.26);
            play.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(lit ? QColor(150, 255, 160) : QColor(110, 220, 125));
            p.drawPath(play);
            break;
        }
        case Kind::Select: {
            // A tick box: ticked ("SELLIGHT") in the lit form.
            p.setPen(QPen(ink, qMax(1.0, w / 14.0)));
            p.drawRect(QRectF(r.left() + w * 0.22, r.top() + w * 0.22, w * 0.56, w * 0.56));
            if (lit) {
                p.setPen(QPen(QColor(120, 255, 140), w / 8.0, Qt::SolidLine, Qt::RoundCap,
                              Qt::RoundJoin));
                // The tick is an open path, and the brush is still empty from the start of the
                // function; with a colour set, drawPath would fill the area between its two
                // strokes.
                QPainterPath tick;
                tick.moveTo(r.left() + w * 0.3, c.y());
                tick.lineTo(c.x() - w * 0.04, r.bottom() - w * 0.3);
                tick.lineTo(r.right() - w * 0.26, r.top() + w * 0.28);
                p.drawPath(tick);
            }
            break;
        }
        case Kind::Web: {
            const qreal rad = w * 0.3;
            p.drawEllipse(c, rad, rad);
            // The narrower ellipse of the same height reads as a meridian, and the line below it
            // as the equator, so the circle looks like a globe.
            p.drawEllipse(c, rad * 0.45, rad);
            p.drawLine(QPointF(c.x() - rad, c.y()), QPointF(c.x() + rad, c.y()));
            break;
        }
        case Kind::Mail: {
            const QRectF env(r.left() + w * 0.2, r.top() + w * 0.3, w * 0.6, w * 0.4);
            p.drawRect(env);
            // The flap's two lines meet slightly below the centre of the envelope.
            p.drawLine(env.topLeft(), QPointF(env.center().x(), env.center().y() + w * 0.04));
            p.drawLine(env.topRight(), QPointF(env.center().x(), env.center().y() + w * 0.04));
            break;
        }
        case Kind::Friends: {
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            // Each person is a round head over a half disc. The pie from 0 to 180 degrees is the
            // upper half of its square, so the shoulders end flat at 0.5 + 0.17 = 0.67 of the
            // width from the top.
            for (int i = 0; i < 2; ++i) {
                const qreal x = r.left() + w * (0.36 + 0.28 * i);
                p.drawEllipse(QPointF(x, r.top() + w * 0.36), w * 0.1, w * 0.1);
                p.drawPie(QRectF(x - w * 0.17, r.top() + w * 0.5, w * 0.34, w * 0.34), 0, 180 * 16);
            }
            break;
        }
        case Kind::Sound: {
            // A loudspeaker and its waves.
            QPainterPath speaker;
            speaker.moveTo(r.left() + w * 0.18, c.y() - w * 0.1);
            speaker.lineTo(r.left() + w * 0.32, c.y() - w * 0.1);
            speaker.lineTo(r.left() + w * 0.5, c.y() - w * 0.26);
            speaker.lineTo(r.left() + w * 0.5, c.y() + w * 0.26);
            speaker.lineTo(r.left() + w * 0.32, c.y() + w * 0.1);
            speaker.lineTo(r.left() + w * 0.18, c.y() + w * 0.1);
            speaker.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawPath(speaker);
            p.setPen(QPen(lit ? QColor(120, 255, 140) : QColor(90, 210, 110), qMax(1.0, w / 14.0),
                          Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            // Two waves centred on the mouth of the loudspeaker, each running from 45 degrees
            // below the horizontal to 45 above, so they open to the right.
            for (const qreal rad : {w * 0.14, w * 0.26}) {
                const QPointF o(r.left() + w * 0.5, c.y());
                p.drawArc(QRectF(o.x() - rad, o.y() - rad, 2 * rad, 2 * rad), -45 * 16, 90 * 16);
            }
            break;
        }
        case Kind::AddFriend:
        case Kind::RemoveFriend: {
            // One person, and a plus or a minus beside him.
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            const qreal x = r.left() + w * 0.38;
            p.drawEllipse(QPointF(x, r.top() + w * 0.34), w * 0.11, w * 0.11);
            p.drawPie(QRectF(x - w * 0.19, r.top() + w * 0.5, w * 0.38, w * 0.38), 0, 180 * 16);
            const bool add = kind == Kind::AddFriend;
            const QColor sign = add ? (lit ? QColor(150, 255, 160) : QColor(110, 220, 125))
                                    : (lit ? QColor(255, 140, 140) : QColor(230, 90, 90));
            p.setPen(QPen(sign, w / 9.0, Qt::SolidLine, Qt::RoundCap));
            const QPointF s(r.left() + w * 0.72, r.top() + w * 0.4);
            p.drawLine(s - QPointF(w * 0.12, 0), s + QPointF(w * 0.12, 0));
            // The horizontal stroke alone is the minus; the vertical one makes it a plus, in green
            // instead of red.
            if (add) p.drawLine(s - QPointF(0, w * 0.12), s + QPointF(0, w * 0.12));
            break;
        }
        case Kind::CheckFriends: {
            // Two people under a magnifying glass.
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            for (int i = 0; i < 2; ++i) {
                const qreal x = r.left() + w * (0.28 + 0.22 * i);
                p.drawEllipse(QPointF(x, r.top() + w * 0.36), w * 0.08, w * 0.08);
                p.drawPie(QRectF(x - w * 0.13, r.top() + w * 0.5, w * 0.26, w * 0.26), 0, 180 * 16);
            }
            p.setPen(QPen(lit ? QColor(120, 255, 140) : QColor(90, 210, 110), qMax(1.0, w / 14.0),
                          Qt::SolidLine, Qt::RoundCap));
            // Without this the lens would be filled with the ink still set from the people, and
            // would hide the one behind it.
            p.setBrush(Qt::NoBrush);
            const QPointF lens(r.left() + w * 0.62, r.top() + w * 0.42);
            p.drawEllipse(lens, w * 0.15, w * 0.15);
            // The handle starts 0.11 along both axes, about 0.156 from the centre in a straight
            // line, just outside the ring's radius of 0.15.
            p.drawLine(lens + QPointF(w * 0.11, w * 0.11), lens + QPointF(w * 0.24, w * 0.24));
            break;
        }
        case Kind::Busy: {
            // An hourglass.
            QPainterPath glass;
            // The sides narrow to a neck 0.06 of the width across at the centre and widen again,
            // so a single closed path forms both halves.
            glass.moveTo(r.left() + w * 0.3, r.top() + w * 0.2);
            glass.lineTo(r.right() - w * 0.3, r.top() + w * 0.2);
            glass.lineTo(c.x() + w * 0.03, c.y());
            glass.lineTo(r.right() - w * 0.3, r.bottom() - w * 0.2);
            glass.lineTo(r.left() + w * 0.3, r.bottom() - w * 0.2);
            glass.lineTo(c.x() - w * 0.03, c.y());
            glass.closeSubpath();
            p.setPen(QPen(ink, qMax(1.0, w / 16.0)));
            p.setBrush(QColor(255, 205, 80));
            p.drawPath(glass);
            break;
        }
        case Kind::Statistics: {
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            const qreal bw = w * 0.16;
            const qreal heights[] = {0.35, 0.6, 0.45};
            // Bars 0.16 wide start every 0.22, which leaves gaps of 0.06. Each top is found by
            // subtracting the bar's height from a shared base line, 15% above the lower edge.
            for (int i = 0; i < 3; ++i) {
                const qreal hgt = r.height() * heights[i];
                p.drawRect(QRectF(r.left() + w * (0.2 + 0.22 * i),
                                  r.bottom() - r.height() * 0.15 - hgt, bw, hgt));
            }
            break;
        }
    }
}

}  // namespace

// The size is in logical units and the pixmap holds size times dpr pixels: 24 by 24 at a ratio of
// 2 gives 48 by 48, still drawn with coordinates up to 24. The ratio must be set before the
// painter is opened, or the drawing would fill only a corner.
QPixmap ButtonPictures::picture(Kind kind, bool lit, QSize size, qreal dpr) {
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    // A new pixmap has undefined contents; clearing it also keeps the area outside the rounded
    // corners transparent.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, size.width(), size.height());
    const bool small = size.height() < 20;
    face(p, r, lit, small);
    drawGlyph(p, kind, r, lit);
    return pm;
}

// The disc is sized by the shorter side and centred, so it stays round in any rectangle: in 20 by
// 16 its radius is 7.2.
QPixmap ButtonPictures::presence(bool online, QSize size, qreal dpr) {
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, size.width(), size.height());
    const qreal w = qMin(r.width(), r.height());
    const QPointF c = r.center();
    // The gradient's centre sits up and to the left of the disc's, which puts the bright spot
    // there and makes the disc look like a ball.
    QRadialGradient g(c - QPointF(w * 0.15, w * 0.15), w * 0.6);
    if (online) {
        g.setColorAt(0, QColor(170, 255, 160));
        g.setColorAt(1, QColor(30, 160, 40));
    } else {
        g.setColorAt(0, QColor(215, 215, 215));
        g.setColorAt(1, QColor(110, 110, 110));
    }
    p.setPen(QPen(online ? QColor(20, 100, 30) : QColor(80, 80, 80), 1.0));
    p.setBrush(g);
    p.drawEllipse(c, w * 0.45, w * 0.45);
    // The person in the middle, in white.
    p.setPen(Qt::NoPen);
    // The person is more see-through when offline, so the mark looks duller as well as grey.
    p.setBrush(QColor(255, 255, 255, online ? 235 : 190));
    p.drawEllipse(QPointF(c.x(), c.y() - w * 0.12), w * 0.1, w * 0.1);
    p.drawPie(QRectF(c.x() - w * 0.2, c.y(), w * 0.4, w * 0.36), 0, 180 * 16);
    return pm;
}

QIcon ButtonPictures::appIcon() {
    QIcon icon;
    // Each size is drawn afresh instead of scaled from one, which keeps the lines crisp; 16 falls
    // under the small-corner limit of 20, while 22 gets a radius of 4.4.
    for (int s : {16, 22, 32, 48}) icon.addPixmap(picture(Kind::Connect, false, QSize(s, s)));
    return icon;
}

}  // namespace zelvori
