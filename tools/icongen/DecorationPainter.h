#ifndef DECORATIONPAINTER_H
#define DECORATIONPAINTER_H

#include <QColor>
#include <QImage>
#include <QString>

// Draws the small images the style sheets put into controls: arrows, spin-box arrows, check and
// radio marks, tree-branch lines and arrows, splitter grips. Each is drawn at the pixel size the
// sheets lay it out at.
class DecorationPainter
{
public:
    enum Direction { Up, Down, Left, Right };

    explicit DecorationPainter(QColor const& ink);

    QImage arrow(Direction direction) const;
    QImage spinArrow(Direction direction) const;
    QImage checkMark() const;
    QImage radioMark() const;
    QImage branchArrow(Direction direction) const;
    QImage branchLines(bool down, bool right) const;
    QImage splitterGrip(Qt::Orientation handleOrientation) const;

private:
    QImage triangle(QSize const& size, QSizeF const& glyph, Direction direction) const;

    QColor _ink;
};

#endif
