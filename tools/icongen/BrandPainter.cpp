/*
 * Paints the brand images with QPainter: a radar emblem, a two-line text mark, and the application
 * icon, header logo and splash screen built from them. emblem draws on a 20-unit square around the
 * origin, scaled to the requested radius. wordmark writes its two text lines from a baseline
 * origin. Each public method makes its own image, places these two helpers at fixed pixel
 * positions and returns the image. emblem saves and restores the painter state, but wordmark
 * leaves its pen and font set, so any text drawn after it sets its own.
 */
#include "BrandPainter.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

QColor const ACCENT_TOP("#009ac8");
QColor const ACCENT_BOTTOM("#00728f");
QColor const DEEP_NIGHT("#000f20");

QFont markFont(qreal pixelSize, bool bold)
{
    QFont font("Verdana");
    font.setFamilies({ "Verdana", "DejaVu Sans" });
    font.setPixelSize(qRound(pixelSize));
    font.setBold(bold);
    return font;
}

// The image starts fully transparent, so anything left unpainted stays see-through in the written
// PNG.
QImage blank(QSize const& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

}

void BrandPainter::emblem(QPainter& p, QPointF const& centre, qreal radius, QColor const& ink) const
{
    // Saving and restoring keeps the translate, scale, pen and brush set here away from the
    // caller's later drawing, such as the wordmark in headerLogo.
    p.save();
    p.translate(centre);
    // One emblem unit is radius / 10 pixels. The outer ring (9.3 plus half its 1.3 pen) stays
    // within 10 units. With radius 17 the scale is 1.7 and the outer ring lies at about 15.8 px.
    p.scale(radius / 10.0, radius / 10.0);

    QColor sweep = ink;
    sweep.setAlphaF(0.35);
    QPainterPath wedge;
    wedge.moveTo(0, 0);
    // Angles are degrees counter-clockwise from 3 o'clock, so the 70-degree sweep spans from 20 to
    // 90 degrees in the upper-right quarter, where the echo sits.
    wedge.arcTo(QRectF(-10, -10, 20, 20), 20, 70);
    wedge.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(sweep);
    p.drawPath(wedge);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 1.3));
    p.drawEllipse(QPointF(0, 0), 9.3, 9.3);
    p.setPen(QPen(ink, 0.9));
    p.drawEllipse(QPointF(0, 0), 6.2, 6.2);
    p.drawEllipse(QPointF(0, 0), 3.1, 3.1);

    // An echo inside the sweep, framed by the volume box the viewer draws around it.
    QRadialGradient echo(QPointF(3.6, -4.2), 2.6);
    // The stops fade from an opaque core to full transparency at the 2.6 radius, so the echo has
    // no hard edge.
    echo.setColorAt(0, QColor("#ffd23c"));
    echo.setColorAt(0.55, QColor("#ff7a1a"));
    echo.setColorAt(1, QColor(255, 122, 26, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(echo);
    p.drawEllipse(QPointF(3.6, -4.2), 2.6, 2.6);
    p.setPen(QPen(ink, 0.7));
    p.setBrush(Qt::NoBrush);
    // Rectangle, polyline and line together form a cube. The front face is the 4.6 square, the
    // back edges are offset by (1.4, -1.4), and the last line joins the two top-right corners.
    p.drawRect(QRectF(1.0, -6.6, 4.6, 4.6));
    p.drawPolyline(QPolygonF({ QPointF(1.0, -6.6), QPointF(2.4, -8.0), QPointF(7.0, -8.0), QPointF(7.0, -3.4),
                               QPointF(5.6, -2.0) }));
    p.drawLine(QPointF(5.6, -6.6), QPointF(7.0, -8.0));

    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // The centre dot is drawn last so it lies over the rings and the sweep.
    p.drawEllipse(QPointF(0, 0), 1.1, 1.1);
    p.restore();
}

void BrandPainter::wordmark(QPainter& p, QPointF const& origin, qreal size, QColor const& ink) const
{
    p.setPen(ink);
    p.setFont(markFont(size, true));
    p.drawText(origin, "ZEVA 3D");
    p.setFont(markFont(size * 0.42, false));
    // The font set just above is copied back so letter spacing can be added to it before setting
    // it again.
    QFont spaced = p.font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, size * 0.12);
    p.setFont(spaced);
    p.drawText(origin + QPointF(size * 0.05, size * 0.62), "MORVANE");
}

QImage BrandPainter::applicationIcon(int size) const
{
    QImage image = blank(QSize(size, size));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The icon is drawn on a 32-unit grid, so a 16 px icon is drawn at scale 0.5. The rounded
    // rectangle is inset by 0.5 so its 0.8 pen stays inside the image.
    p.scale(size / 32.0, size / 32.0);
    QLinearGradient background(0, 0, 0, 32);
    background.setColorAt(0, ACCENT_TOP);
    background.setColorAt(1, ACCENT_BOTTOM);
    p.setPen(QPen(QColor("#004d64"), 0.8));
    p.setBrush(background);
    p.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 6, 6);
    // A radius of 13 around (16, 16.5) keeps the emblem's outer ring inside the rounded
    // background.
    emblem(p, QPointF(16, 16.5), 13, Qt::white);
    return image;
}

QImage BrandPainter::headerLogo(QColor const& ink) const
{
    // At radius 17 the emblem spans roughly x 9 to 43, which leaves the text free to start at x
    // 52.
    QImage image = blank(QSize(189, 45));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    emblem(p, QPointF(26, 22.5), 17, ink);
    wordmark(p, QPointF(52, 24), 20, ink);
    return image;
}

QImage BrandPainter::splashScreen(QString const& version) const
{
    QSize const size(520, 300);
    // The image is not cleared first, because the full-size fillRect below covers every pixel.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, DEEP_NIGHT);
    sky.setColorAt(1, QColor("#003f53"));
    p.fillRect(image.rect(), sky);
    QLinearGradient band(0, 0, 0, 56);
    band.setColorAt(0, ACCENT_TOP);
    band.setColorAt(1, ACCENT_BOTTOM);
    p.fillRect(QRect(0, size.height() - 56, size.width(), 56), band);

    emblem(p, QPointF(130, 122), 82, QColor("#c0d7f0"));
    wordmark(p, QPointF(248, 128), 44, Qt::white);

    p.setPen(QColor("#c0d7f0"));
    p.setFont(markFont(15, false));
    p.drawText(QPointF(250, 176), "Morvane ZEVA Volumer");
    p.setPen(Qt::white);
    p.setFont(markFont(13, false));
    // The version is right-aligned with a 20 px margin and vertically centred in the bottom 56 px
    // band.
    p.drawText(QRect(0, size.height() - 56, size.width() - 20, 56), Qt::AlignRight | Qt::AlignVCenter,
               "Version " + version);
    p.setPen(QPen(QColor("#004d64"), 2));
    p.setBrush(Qt::NoBrush);
    // The 2 px frame is inset by 1 so its stroke, which is centred on the rectangle, lies fully
    // inside the image.
    p.drawRect(QRectF(1, 1, size.width() - 2, size.height() - 2));
    return image;
}
