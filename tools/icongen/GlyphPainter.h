#ifndef GLYPHPAINTER_H
#define GLYPHPAINTER_H

#include "IconColors.h"

#include <QImage>
#include <QStringList>

class QPainter;
class QPainterPath;
class QPointF;
class QRectF;

// Draws the icons of actions and buttons: outline glyphs on a 16-unit grid with round joins, a
// translucent accent fill and solid accent marks. The disabled variant of an eye is struck through,
// so an unchecked visibility button reads as "hidden".
class GlyphPainter
{
public:
    GlyphPainter(IconColors const& colors, IconColors::Variant variant);

    static QStringList glyphNames();
    QImage render(QString const& glyph, int size) const;

private:
    friend struct GlyphTable;

    void draw(QString const& glyph, QPainter& p) const;
    void outline(QPainter& p) const;
    void solid(QPainter& p, QColor const& color) const;
    QColor translucentAccent() const;

    void cursorTool(QPainter& p) const;
    void displayMode(QPainter& p) const;
    void extraWindow(QPainter& p) const;
    void floatWindow(QPainter& p) const;
    void floatsHide(QPainter& p) const;
    void floatsMinimize(QPainter& p) const;
    void floatsRestore(QPainter& p) const;
    void floatsShow(QPainter& p) const;
    void fullScreen(QPainter& p) const;
    void help(QPainter& p) const;
    void importArrow(QPainter& p) const;
    void importData(QPainter& p) const;
    void message(QPainter& p) const;
    void next(QPainter& p) const;
    void opacity(QPainter& p) const;
    void pause(QPainter& p) const;
    void play(QPainter& p) const;
    void playSettings(QPainter& p) const;
    void prev(QPainter& p) const;
    void productInfo(QPainter& p) const;
    void settings(QPainter& p) const;
    void showIcons(QPainter& p) const;
    void snapshot(QPainter& p) const;
    void snapshotRecording(QPainter& p) const;
    void stop(QPainter& p) const;
    void visibility(QPainter& p) const;
    void visible(QPainter& p) const;

    void window(QPainter& p, QRectF const& frame, bool filled) const;
    void eye(QPainter& p, QRectF const& bounds) const;
    void strikeThrough(QPainter& p) const;
    void chevron(QPainter& p, QPointF const& tip, qreal width, qreal height) const;

    IconColors _colors;
    IconColors::Variant _variant;
};

#endif
