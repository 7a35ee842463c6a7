/*
 * Draws the pictures with QPainter on transparent pixmaps, so a QGuiApplication must exist before
 * they are called. Each picture is a lambda given to painted, which prepares the pixmap and
 * painter, runs the lambda at once and returns the result. Coordinates refer to a grid of 16 by 16
 * units whatever the pixmap's size. The shape helpers leave their pen and brush set, so code that
 * draws after them must choose its own.
 */
#include "tailwindow/WindowImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <functional>

namespace windowimages {
namespace {

constexpr int kSize = 16;

QPixmap painted(const std::function<void(QPainter&)>& draw, int size = kSize)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content, so it has to be filled before drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 32 the factor is 2: the point (8, 8) lands on pixel position (16, 16), and pen
    // widths double as well.
    if (size != kSize)
        p.scale(size / double(kSize), size / double(kSize));
    draw(p);
    return pixmap;
}

void page(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(QColor(70, 70, 70), 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
}

void textLines(QPainter& p, double left, double right, double top, int count, double gap = 2.5)
{
    p.setPen(QPen(QColor(60, 90, 160), 1));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + i * gap), QPointF(right, top + i * gap));
}

void arrowDown(QPainter& p, const QColor& color, double cx, double top, double bottom)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The shaft ends one unit inside the head, which leaves no seam. For top 3 and bottom 13 it
    // runs from 3 to 9 and the head from 8 to 13. The height stays positive only if bottom is more
    // than 4 below top.
    p.drawRect(QRectF(cx - 1.5, top, 3, bottom - top - 4));
    p.drawPolygon(
        QPolygonF({QPointF(cx - 4.5, bottom - 5), QPointF(cx + 4.5, bottom - 5), QPointF(cx, bottom)}));
}

} // namespace

QPixmap Browse()
{
    return painted([](QPainter& p) {
        p.setPen(QPen(QColor(140, 100, 20), 1));
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(1.5, 4.5, 12, 9));
        p.setBrush(QColor(250, 225, 130));
        // Drawn after the back, so the slanted front covers its lower part.
        p.drawPolygon(
            QPolygonF({QPointF(3.5, 7.5), QPointF(15.5, 7.5), QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
    });
}

QPixmap AddToManager()
{
    return painted([](QPainter& p) {
        page(p, QRectF(1.5, 1.5, 10, 13));
        textLines(p, 3.5, 9.5, 4.5, 4);
        // Drawn last, so the plus overlaps the right edge of the page.
        p.setPen(QPen(QColor(0, 140, 0), 2.2));
        p.drawLine(QPointF(12, 8.5), QPointF(12, 15));
        p.drawLine(QPointF(8.8, 11.8), QPointF(15.2, 11.8));
    });
}

QPixmap OpenTree()
{
    return painted([](QPainter& p) { arrowDown(p, QColor(30, 30, 30), 8, 3, 13); });
}

QPixmap Start()
{
    return painted([](QPainter& p) {
        p.setPen(QPen(QColor(0, 100, 0), 1));
        p.setBrush(QColor(40, 180, 40));
        p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(14, 8), QPointF(4, 14)}));
    });
}

QPixmap Stop()
{
    return painted([](QPainter& p) {
        p.setPen(QPen(QColor(120, 0, 0), 1));
        p.setBrush(QColor(210, 40, 40));
        p.drawRoundedRect(QRectF(3.5, 3.5, 9, 9), 1.5, 1.5);
    });
}

QPixmap NotePad()
{
    return painted([](QPainter& p) {
        page(p, QRectF(2.5, 1.5, 11, 13));
        textLines(p, 4.5, 11.5, 4.5, 4);
    });
}

QPixmap Print()
{
    return painted([](QPainter& p) {
        page(p, QRectF(4.5, 1.5, 7, 5));
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(QColor(170, 170, 170));
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
        // This sheet must follow the body, whose lower part it covers. It also changes pen and
        // brush, hence the new ones for the lamp.
        page(p, QRectF(4.5, 10.5, 7, 4));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 170, 0));
        p.drawEllipse(QPointF(12.5, 8.5), 0.9, 0.9);
    });
}

QPixmap Manager()
{
    return painted([](QPainter& p) {
        page(p, QRectF(1.5, 1.5, 13, 13));
        for (int i = 0; i < 4; ++i) {
            // Set again in each round, because textLines leaves its own pen behind.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(240, 190, 60));
            // Odd rows are indented by 2 units: row 1 has its box at x 5.5 and its line from x 9.
            p.drawRect(QRectF(3.5 + (i % 2) * 2, 3.5 + i * 2.6, 2, 1.6));
            textLines(p, 7 + (i % 2) * 2, 12.5, 4.3 + i * 2.6, 1);
        }
    });
}

QPixmap ControlPanel()
{
    return painted([](QPainter& p) {
        p.setPen(QPen(QColor(80, 80, 80), 1.2));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(3.5 + i * 4.5, 2), QPointF(3.5 + i * 4.5, 14));
        p.setPen(QPen(QColor(40, 40, 120), 1));
        p.setBrush(QColor(110, 140, 220));
        // The vertical centre of each knob. The second, 4.5, gives a box from y 3 to 6 and x 6 to
        // 10, centred on its rail at x 8.
        const double knobs[] = {9, 4.5, 11};
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(1.5 + i * 4.5, knobs[i] - 1.5, 4, 3));
    });
}

QPixmap Clear()
{
    return painted([](QPainter& p) {
        p.setPen(QPen(QColor(190, 30, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
        p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
    });
}

QPixmap Alarm()
{
    return painted([](QPainter& p) {
        // The two curves mirror each other about x = 8, so a change to one side needs the same
        // change on the other. Closing the path draws the flat lower edge.
        QPainterPath bell;
        bell.moveTo(2.5, 12.5);
        bell.cubicTo(4.5, 10.5, 3.5, 3, 8, 2.5);
        bell.cubicTo(12.5, 3, 11.5, 10.5, 13.5, 12.5);
        bell.closeSubpath();
        p.setPen(QPen(QColor(150, 90, 0), 1));
        p.setBrush(QColor(250, 200, 40));
        p.drawPath(bell);
        p.setBrush(QColor(150, 90, 0));
        p.drawEllipse(QPointF(8, 13.8), 1.6, 1.4);
    });
}

QPixmap TextBottom()
{
    return painted([](QPainter& p) {
        // The tip ends at 12, one unit above the bar.
        arrowDown(p, QColor(0, 120, 0), 8, 1, 12);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 120, 0));
        p.drawRect(QRectF(2, 13, 12, 2));
    });
}

QPixmap TextMiddle()
{
    return painted([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 110, 0));
        p.drawPolygon(QPolygonF({QPointF(3.5, 6.5), QPointF(12.5, 6.5), QPointF(8, 1.5)}));
        p.drawPolygon(QPolygonF({QPointF(3.5, 9.5), QPointF(12.5, 9.5), QPointF(8, 14.5)}));
    });
}

QPixmap Hide()
{
    return painted([](QPainter& p) {
        p.setPen(QPen(QColor(0, 140, 0), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    });
}

QPixmap ClearAlerts()
{
    return painted([](QPainter& p) {
        p.setPen(QPen(QColor(90, 60, 60), 1));
        p.setBrush(QColor(240, 150, 160));
        p.drawPolygon(QPolygonF({QPointF(6, 3), QPointF(14, 7), QPointF(10, 13), QPointF(2, 9)}));
        p.setBrush(QColor(120, 140, 220));
        // Covers one quarter of the shape below: its corners are the corner (2, 9), the middles of
        // the two sides that meet there, and the centre (8, 8).
        p.drawPolygon(QPolygonF({QPointF(4, 6), QPointF(8, 8), QPointF(6, 11), QPointF(2, 9)}));
    });
}

QList<QIcon> TrayImages()
{
    QList<QIcon> frames;
    for (int frame = 0; frame < 4; ++frame) {
        QIcon icon;
        // Both sizes are drawn from the same shapes, so a tray that wants 32 pixels gets a sharp
        // image rather than an enlarged one.
        for (int size : {16, 32}) {
            icon.addPixmap(painted(
                [frame](QPainter& p) {
                    page(p, QRectF(2.5, 0.5, 11, 15));
                    textLines(p, 4.5, 11.5, 3, 5, 2.4);
                    // The reading line: a green bar that moves down one step per frame.
                    p.setPen(Qt::NoPen);
                    // Partly transparent, so the text lines show through the bar.
                    p.setBrush(QColor(0, 170, 0, 200));
                    // The top moves from 2 in frame 0 to 11 in frame 3, where the bar ends at
                    // 13.2, still inside the page.
                    p.drawRect(QRectF(3, 2 + frame * 3, 10, 2.2));
                },
                size));
        }
        frames << icon;
    }
    return frames;
}

} // namespace windowimages
