/*
 * Renders named action and button icons. render scales a painter so the 16-unit grid fills the
 * requested pixel size. draw then looks the name up in GlyphTable and calls the member paired with
 * it. Each glyph member sets its own pen and brush through outline (an ink stroke with no fill)
 * and solid (a fill with no pen), using the colours and variant given at construction. window, eye
 * and strikeThrough are pieces shared between glyphs. glyphNames returns the table's names in
 * table order, and main writes one normal image for each of them.
 */
#include "GlyphPainter.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// GRID is the units across an image. STROKE is in grid units, so at 32 px it becomes a 3 px line.
qreal const GRID = 16.0;
qreal const STROKE = 1.5;

using Glyph = void (GlyphPainter::*)(QPainter&) const;

}

// Defined here so the table can reach the private drawing members.
struct GlyphTable
{
    // Returns a function-local static built on first use, so every call sees the same vector.
    static std::vector<std::pair<QString, Glyph>> const& entries();
};

GlyphPainter::GlyphPainter(IconColors const& colors, IconColors::Variant variant)
    : _colors(colors)
    , _variant(variant)
{
}

QStringList GlyphPainter::glyphNames()
{
    QStringList names;
    for (auto const& entry : GlyphTable::entries())
        names << entry.first;
    return names;
}

// A size of 32 gives a scale of 2. A name that is not in the table leaves a fully transparent
// image.
QImage GlyphPainter::render(QString const& glyph, int size) const
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / GRID, size / GRID);
    draw(glyph, p);
    return image;
}

// A linear search that calls the first entry with a matching name. An unknown name draws nothing.
void GlyphPainter::draw(QString const& glyph, QPainter& p) const
{
    for (auto const& entry : GlyphTable::entries()) {
        if (entry.first == glyph) {
            (this->*entry.second)(p);
            return;
        }
    }
}

void GlyphPainter::outline(QPainter& p) const
{
    // The brush is cleared here, so callers that want a fill set it after calling outline, never
    // before.
    p.setPen(QPen(_colors.ink, STROKE, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

void GlyphPainter::solid(QPainter& p, QColor const& color) const
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
}

// The accent at 35 % opacity, used to fill shapes behind ink outlines.
QColor GlyphPainter::translucentAccent() const
{
    QColor color = _colors.accent;
    color.setAlphaF(0.35);
    return color;
}

// The title-bar line runs 2.5 units below the frame top. When windows overlap, the one drawn later
// covers the earlier one through its translucent fill.
void GlyphPainter::window(QPainter& p, QRectF const& frame, bool filled) const
{
    outline(p);
    if (filled)
        p.setBrush(translucentAccent());
    p.drawRoundedRect(frame, 1.2, 1.2);
    p.drawLine(QPointF(frame.left(), frame.top() + 2.5), QPointF(frame.right(), frame.top() + 2.5));
}

// The lids are two quadratic curves that meet at the middle of the left and right edges. Their
// control points at the top and bottom centre make each curve bulge halfway towards them. The iris
// uses ink instead of accent in the Disabled variant, and that variant then gets the strike line.
void GlyphPainter::eye(QPainter& p, QRectF const& bounds) const
{
    QPointF const c = bounds.center();
    QPainterPath lids;
    lids.moveTo(bounds.left(), c.y());
    lids.quadTo(c.x(), bounds.top(), bounds.right(), c.y());
    lids.quadTo(c.x(), bounds.bottom(), bounds.left(), c.y());
    outline(p);
    p.setBrush(translucentAccent());
    p.drawPath(lids);
    solid(p, _variant == IconColors::Disabled ? _colors.ink : _colors.accent);
    p.drawEllipse(c, 2.4, 2.4);
    solid(p, _colors.ink);
    p.drawEllipse(c, 1.0, 1.0);
    if (_variant == IconColors::Disabled)
        strikeThrough(p);
}

void GlyphPainter::strikeThrough(QPainter& p) const
{
    outline(p);
    // The strike line uses fixed grid corners, from lower left to upper right, whatever bounds the
    // eye was given.
    p.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 2.5));
}

void GlyphPainter::chevron(QPainter& p, QPointF const& tip, qreal width, qreal height) const
{
    outline(p);
    p.drawPolyline(QPolygonF({ QPointF(tip.x() - width / 2, tip.y() + height), tip,
                               QPointF(tip.x() + width / 2, tip.y() + height) }));
}

void GlyphPainter::cursorTool(QPainter& p) const
{
    outline(p);
    // The ring spans 3.5 to 12.5, so each tick from the edge ends just inside it and the middle
    // stays open for the accent dot.
    p.drawEllipse(QPointF(8, 8), 4.5, 4.5);
    p.drawLine(QPointF(8, 1), QPointF(8, 5));
    p.drawLine(QPointF(8, 11), QPointF(8, 15));
    p.drawLine(QPointF(1, 8), QPointF(5, 8));
    p.drawLine(QPointF(11, 8), QPointF(15, 8));
    solid(p, _colors.accent);
    p.drawEllipse(QPointF(8, 8), 1.3, 1.3);
}

void GlyphPainter::displayMode(QPainter& p) const
{
    QRectF const disc(2, 2, 12, 12);
    solid(p, _colors.ink);
    // drawPie angles are in 1/16 degree. Starting at 12 o'clock and spanning 180 degrees
    // counter-clockwise fills the left half, and the outline then rings the whole disc.
    p.drawPie(disc, 90 * 16, 180 * 16);
    outline(p);
    p.drawEllipse(disc);
}

void GlyphPainter::extraWindow(QPainter& p) const
{
    window(p, QRectF(1.5, 1.5, 9, 8), false);
    // The filled window is drawn second, so it sits over the plain one, down and to the right.
    window(p, QRectF(5.5, 6.5, 9, 8), true);
}

void GlyphPainter::floatWindow(QPainter& p) const
{
    window(p, QRectF(1.5, 5.5, 9, 9), false);
    outline(p);
    p.drawLine(QPointF(7.5, 8.5), QPointF(14, 2));
    p.drawPolyline(QPolygonF({ QPointF(9.5, 2), QPointF(14, 2), QPointF(14, 6.5) }));
}

void GlyphPainter::floatsHide(QPainter& p) const
{
    // The same two windows as floatsShow, with the strike line drawn over them.
    floatsShow(p);
    strikeThrough(p);
}

void GlyphPainter::floatsMinimize(QPainter& p) const
{
    window(p, QRectF(1.5, 1.5, 13, 10), false);
    solid(p, _colors.accent);
    // A solid accent bar under the window marks it as minimised.
    p.drawRoundedRect(QRectF(4, 12.5, 8, 2.5), 1, 1);
}

void GlyphPainter::floatsRestore(QPainter& p) const
{
    window(p, QRectF(5.5, 1.5, 9, 8), false);
    window(p, QRectF(1.5, 6.5, 9, 8), true);
}

void GlyphPainter::floatsShow(QPainter& p) const
{
    window(p, QRectF(4.5, 1.5, 10, 8), true);
    window(p, QRectF(1.5, 6.5, 10, 8), true);
}

void GlyphPainter::fullScreen(QPainter& p) const
{
    outline(p);
    p.drawPolyline(QPolygonF({ QPointF(1.5, 5.5), QPointF(1.5, 1.5), QPointF(5.5, 1.5) }));
    p.drawPolyline(QPolygonF({ QPointF(10.5, 1.5), QPointF(14.5, 1.5), QPointF(14.5, 5.5) }));
    p.drawPolyline(QPolygonF({ QPointF(14.5, 10.5), QPointF(14.5, 14.5), QPointF(10.5, 14.5) }));
    p.drawPolyline(QPolygonF({ QPointF(5.5, 14.5), QPointF(1.5, 14.5), QPointF(1.5, 10.5) }));
    solid(p, translucentAccent());
    p.drawRect(QRectF(4.5, 4.5, 7, 7));
}

void GlyphPainter::help(QPainter& p) const
{
    outline(p);
    p.setBrush(translucentAccent());
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    QPainterPath hook;
    hook.moveTo(5.8, 6.3);
    hook.cubicTo(5.8, 3.6, 10.2, 3.6, 10.2, 6.3);
    hook.cubicTo(10.2, 8.0, 8.0, 8.0, 8.0, 9.8);
    // outline is called again to clear the translucent brush set above. Otherwise the open hook
    // path would be filled.
    outline(p);
    p.drawPath(hook);
    solid(p, _colors.ink);
    p.drawEllipse(QPointF(8, 12.1), 0.95, 0.95);
}

void GlyphPainter::importArrow(QPainter& p) const
{
    outline(p);
    p.drawPolyline(QPolygonF({ QPointF(1.5, 9.5), QPointF(1.5, 14.5), QPointF(14.5, 14.5), QPointF(14.5, 9.5) }));
    // The tray is drawn in ink and the arrow in accent, with the same stroke width.
    p.setPen(QPen(_colors.accent, STROKE, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(8, 1.5), QPointF(8, 10.5));
    p.drawPolyline(QPolygonF({ QPointF(4.5, 7), QPointF(8, 10.5), QPointF(11.5, 7) }));
}

void GlyphPainter::importData(QPainter& p) const
{
    QPainterPath folder;
    folder.moveTo(1.5, 13.5);
    folder.lineTo(1.5, 3);
    folder.lineTo(6, 3);
    folder.lineTo(7.5, 5);
    folder.lineTo(14.5, 5);
    folder.lineTo(14.5, 13.5);
    folder.closeSubpath();
    outline(p);
    p.setBrush(translucentAccent());
    p.drawPath(folder);
    // A small volume in the folder: the front face and the receding top edge of a cube.
    solid(p, _colors.accent);
    // The front face, then the top face, then the right face, all solid accent so they read as one
    // block.
    p.drawRect(QRectF(5.5, 8.5, 4, 3.5));
    p.drawPolygon(QPolygonF({ QPointF(5.5, 8.5), QPointF(7, 7), QPointF(11, 7), QPointF(9.5, 8.5) }));
    p.drawPolygon(QPolygonF({ QPointF(9.5, 8.5), QPointF(11, 7), QPointF(11, 10.5), QPointF(9.5, 12) }));
}

void GlyphPainter::message(QPainter& p) const
{
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1.5, 2, 13, 9), 2, 2);
    QPainterPath tail;
    tail.moveTo(4, 10);
    tail.lineTo(4, 14.5);
    tail.lineTo(8.5, 10);
    tail.closeSubpath();
    outline(p);
    p.setBrush(translucentAccent());
    // Uniting the bubble and tail gives one outline, with no stroke where the tail meets the
    // bubble.
    p.drawPath(bubble.united(tail));
    solid(p, _colors.ink);
    for (qreal x : { 5.0, 8.0, 11.0 })
        p.drawEllipse(QPointF(x, 6.5), 0.9, 0.9);
}

void GlyphPainter::next(QPainter& p) const
{
    solid(p, _colors.ink);
    p.drawPolygon(QPolygonF({ QPointF(3, 3), QPointF(10.5, 8), QPointF(3, 13) }));
    p.drawRoundedRect(QRectF(11, 3, 2.2, 10), 0.8, 0.8);
}

void GlyphPainter::prev(QPainter& p) const
{
    // Mirrors the grid around x = 8, so x becomes 16 - x. For example the triangle point (3, 3)
    // lands at (13, 3). The transform is not undone, which matters only if something is drawn
    // after this on the same painter.
    p.translate(GRID, 0);
    p.scale(-1, 1);
    next(p);
}

void GlyphPainter::opacity(QPainter& p) const
{
    // A horizontal fade from full accent at x 2 to transparent at x 14 fills the drop.
    QLinearGradient fade(2, 0, 14, 0);
    fade.setColorAt(0, _colors.accent);
    QColor clear = _colors.accent;
    clear.setAlpha(0);
    fade.setColorAt(1, clear);
    outline(p);
    p.setBrush(fade);
    QPainterPath drop;
    drop.moveTo(8, 1.5);
    drop.cubicTo(10, 5, 13.5, 7.5, 13.5, 10);
    drop.cubicTo(13.5, 13, 11, 14.5, 8, 14.5);
    drop.cubicTo(5, 14.5, 2.5, 13, 2.5, 10);
    drop.cubicTo(2.5, 7.5, 6, 5, 8, 1.5);
    p.drawPath(drop);
}

void GlyphPainter::pause(QPainter& p) const
{
    solid(p, _colors.ink);
    p.drawRoundedRect(QRectF(3.5, 2.5, 3, 11), 0.8, 0.8);
    p.drawRoundedRect(QRectF(9.5, 2.5, 3, 11), 0.8, 0.8);
}

void GlyphPainter::play(QPainter& p) const
{
    QPainterPath triangle;
    triangle.moveTo(4, 2.5);
    triangle.lineTo(13.5, 8);
    triangle.lineTo(4, 13.5);
    triangle.closeSubpath();
    // The 1-unit round-joined pen rounds the triangle's corners while the fill covers its inside.
    p.setPen(QPen(_colors.ink, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(_colors.ink);
    p.drawPath(triangle);
}

void GlyphPainter::playSettings(QPainter& p) const
{
    qreal const knobs[] = { 5, 11, 7.5 };
    for (int row = 0; row < 3; ++row) {
        // Three slider rows at y 3.5, 8 and 12.5. outline runs on every row to clear the previous
        // knob's brush before the line is drawn, and each knob then gets an accent fill inside an
        // ink ring.
        qreal const y = 3.5 + row * 4.5;
        outline(p);
        p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
        p.setBrush(_colors.accent);
        p.drawEllipse(QPointF(knobs[row], y), 1.8, 1.8);
    }
}

void GlyphPainter::productInfo(QPainter& p) const
{
    outline(p);
    p.setBrush(translucentAccent());
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    solid(p, _colors.ink);
    p.drawEllipse(QPointF(8, 4.9), 1.05, 1.05);
    p.drawRoundedRect(QRectF(7.1, 6.9, 1.8, 5.6), 0.6, 0.6);
}

void GlyphPainter::settings(QPainter& p) const
{
    int const teeth = 8;
    QPainterPath gear;
    QPolygonF rim;
    for (int i = 0; i < teeth * 4; ++i) {
        // The rim has 32 points, 11.25 degrees apart, and each tooth takes 4 of them: two at the
        // outer radius 7.2, then two at the inner 5.3. The -1.5 step offset turns the whole
        // pattern by 16.875 degrees.
        qreal const angle = (i - 1.5) * M_PI * 2 / (teeth * 4);
        qreal const radius = (i % 4 < 2) ? 7.2 : 5.3;
        rim << QPointF(8 + radius * std::cos(angle), 8 + radius * std::sin(angle));
    }
    gear.addPolygon(rim);
    gear.closeSubpath();
    gear.addEllipse(QPointF(8, 8), 2.3, 2.3);
    // With odd-even filling, the inner circle becomes a hole in the filled gear.
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(QPen(_colors.ink, 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(_colors.ink);
    p.drawPath(gear);
}

void GlyphPainter::showIcons(QPainter& p) const
{
    outline(p);
    for (QPointF const& corner : { QPointF(1.5, 1.5), QPointF(9.5, 1.5), QPointF(1.5, 9.5), QPointF(9.5, 9.5) }) {
        // Only the top-left tile is solid accent. The other three get the translucent fill.
        p.setBrush(corner == QPointF(1.5, 1.5) ? QBrush(_colors.accent) : QBrush(translucentAccent()));
        p.drawRoundedRect(QRectF(corner, QSizeF(5, 5)), 1, 1);
    }
}

void GlyphPainter::snapshot(QPainter& p) const
{
    QPainterPath body;
    body.addRoundedRect(QRectF(1.5, 4.5, 13, 9.5), 1.5, 1.5);
    QPainterPath hump;
    hump.moveTo(5, 4.6);
    hump.lineTo(6.2, 2.5);
    hump.lineTo(9.8, 2.5);
    hump.lineTo(11, 4.6);
    hump.closeSubpath();
    outline(p);
    p.setBrush(translucentAccent());
    p.drawPath(body.united(hump));
    // The brush is changed without calling outline, so the lens keeps the ink ring around its
    // accent fill.
    p.setBrush(_colors.accent);
    p.drawEllipse(QPointF(8, 9.2), 2.7, 2.7);
}

void GlyphPainter::snapshotRecording(QPainter& p) const
{
    snapshot(p);
    // A thin white ring keeps the alert dot apart from the camera outline it overlaps.
    p.setPen(QPen(Qt::white, 0.8));
    p.setBrush(_colors.alert);
    p.drawEllipse(QPointF(12.8, 3.2), 2.7, 2.7);
}

void GlyphPainter::stop(QPainter& p) const
{
    solid(p, _colors.ink);
    p.drawRoundedRect(QRectF(3, 3, 10, 10), 1.2, 1.2);
}

void GlyphPainter::visibility(QPainter& p) const
{
    eye(p, QRectF(0.8, 3, 14.4, 10));
    // The disabled variant shows only the struck-through eye, without the short rays above it.
    if (_variant == IconColors::Disabled)
        return;
    outline(p);
    p.drawLine(QPointF(8, 0.8), QPointF(8, 2.3));
    p.drawLine(QPointF(3.8, 2), QPointF(4.6, 3.3));
    p.drawLine(QPointF(12.2, 2), QPointF(11.4, 3.3));
}

void GlyphPainter::visible(QPainter& p) const
{
    eye(p, QRectF(1, 3.5, 14, 9));
}

std::vector<std::pair<QString, Glyph>> const& GlyphTable::entries()
{
    // The keys are the names used in the written file names, and some differ from the member names
    // (float, import, snapshot_rec). The order here is the order glyphNames returns.
    static std::vector<std::pair<QString, Glyph>> const table = {
        { "cursorTool", &GlyphPainter::cursorTool },
        { "displayMode", &GlyphPainter::displayMode },
        { "extraWindow", &GlyphPainter::extraWindow },
        { "float", &GlyphPainter::floatWindow },
        { "floatsHide", &GlyphPainter::floatsHide },
        { "floatsMinimize", &GlyphPainter::floatsMinimize },
        { "floatsRestore", &GlyphPainter::floatsRestore },
        { "floatsShow", &GlyphPainter::floatsShow },
        { "fullScreen", &GlyphPainter::fullScreen },
        { "help", &GlyphPainter::help },
        { "import", &GlyphPainter::importArrow },
        { "importData", &GlyphPainter::importData },
        { "message", &GlyphPainter::message },
        { "next", &GlyphPainter::next },
        { "opacity", &GlyphPainter::opacity },
        { "pause", &GlyphPainter::pause },
        { "play", &GlyphPainter::play },
        { "playSettings", &GlyphPainter::playSettings },
        { "prev", &GlyphPainter::prev },
        { "productInfo", &GlyphPainter::productInfo },
        { "settings", &GlyphPainter::settings },
        { "showIcons", &GlyphPainter::showIcons },
        { "snapshot", &GlyphPainter::snapshot },
        { "snapshot_rec", &GlyphPainter::snapshotRecording },
        { "stop", &GlyphPainter::stop },
        { "visibility", &GlyphPainter::visibility },
        { "visible", &GlyphPainter::visible },
    };
    return table;
}
