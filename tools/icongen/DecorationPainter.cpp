/*
 * Draws the style-sheet decorations in the single ink given at construction, each on its own
 * transparent image of fixed pixel size. The three arrow kinds share triangle: it draws an upward
 * triangle centred in the image and rotates it to the direction asked for. Marks, branch lines and
 * grips are drawn directly in image pixels.
 */
#include "DecorationPainter.h"

#include <QPainter>
#include <QPolygonF>

namespace {

QImage blank(QSize const& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The triangle pointing up, centred on the origin, then turned to the wanted direction.
qreal rotationOf(DecorationPainter::Direction direction)
{
    // Angles are in degrees and turn clockwise on screen because y points down. Up needs no turn,
    // and any value that is not an enumerator also falls through to 0.
    switch (direction) {
    case DecorationPainter::Down: return 180;
    case DecorationPainter::Left: return -90;
    case DecorationPainter::Right: return 90;
    case DecorationPainter::Up: break;
    }
    return 0;
}

}

DecorationPainter::DecorationPainter(QColor const& ink)
    : _ink(ink)
{
}

// glyph is the triangle before rotation: width across the base, height from base to tip. The 1 px
// round-joined pen softens the corners and adds half a pixel around the shape. For example arrow
// puts a 7x4 triangle in a 10x10 image, and Right rotates it 90 degrees so the tip points right.
QImage DecorationPainter::triangle(QSize const& size, QSizeF const& glyph, Direction direction) const
{
    QImage image = blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(size.width() / 2.0, size.height() / 2.0);
    p.rotate(rotationOf(direction));
    p.setPen(QPen(_ink, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(_ink);
    qreal const w = glyph.width() / 2;
    qreal const h = glyph.height() / 2;
    // The base lies at y = +h and the tip at -h, so before rotation the tip points up.
    p.drawPolygon(QPolygonF({ QPointF(-w, h), QPointF(0, -h), QPointF(w, h) }));
    return image;
}

QImage DecorationPainter::arrow(Direction direction) const
{
    return triangle(QSize(10, 10), QSizeF(7, 4), direction);
}

QImage DecorationPainter::spinArrow(Direction direction) const
{
    return triangle(QSize(9, 6), QSizeF(6, 3), direction);
}

QImage DecorationPainter::branchArrow(Direction direction) const
{
    return triangle(QSize(12, 12), QSizeF(7, 4), direction);
}

QImage DecorationPainter::checkMark() const
{
    QImage image = blank(QSize(10, 10));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(_ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A 1.8 px round-capped stroke with the short leg down-left and the long leg rising to the
    // upper right.
    p.drawPolyline(QPolygonF({ QPointF(1.5, 5.2), QPointF(4, 7.8), QPointF(8.6, 2) }));
    return image;
}

QImage DecorationPainter::radioMark() const
{
    QImage image = blank(QSize(10, 10));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_ink);
    p.drawEllipse(QPointF(5, 5), 3, 3);
    return image;
}

// Lines of the tree's indentation, stretched over the branch cell: a vertical line through the
// middle, down to the bottom edge when more siblings follow, and a stub to the item on the right.
QImage DecorationPainter::branchLines(bool down, bool right) const
{
    QImage image = blank(QSize(20, 20));
    QPainter p(&image);
    // There is no antialiasing, so these are crisp 1 px lines. The vertical line is column 9,
    // running rows 0 to 9 when down is false and the full 20 rows when it is true. The stub is row
    // 9 from x 10 to 19.
    p.fillRect(QRect(9, 0, 1, down ? 20 : 10), _ink);
    if (right)
        p.fillRect(QRect(10, 9, 10, 1), _ink);
    return image;
}

QImage DecorationPainter::splitterGrip(Qt::Orientation handleOrientation) const
{
    // Horizontal gives a tall 10x30 image with the dots stacked in a column. Any other orientation
    // gives a 30x10 row.
    bool const horizontal = handleOrientation == Qt::Horizontal;
    QImage image = blank(horizontal ? QSize(10, 30) : QSize(30, 10));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_ink);
    for (int i = 0; i < 5; ++i) {
        // Five dots at 5, 10, 15, 20 and 25 px, centred across the 10 px thickness.
        qreal const along = 5 + i * 5;
        p.drawEllipse(horizontal ? QPointF(5, along) : QPointF(along, 5), 1.3, 1.3);
    }
    return image;
}
