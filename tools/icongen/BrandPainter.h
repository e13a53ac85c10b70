#ifndef BRANDPAINTER_H
#define BRANDPAINTER_H

#include <QColor>
#include <QImage>
#include <QString>

class QPainter;
class QPointF;

// Draws the viewer's marks: the radar emblem (range rings, a sweep and an echo under a volume box),
// the application icon built on it, the header-bar logo and the start-up splash screen.
class BrandPainter
{
public:
    QImage applicationIcon(int size) const;
    QImage headerLogo(QColor const& ink) const;
    QImage splashScreen(QString const& version) const;

private:
    void emblem(QPainter& p, QPointF const& centre, qreal radius, QColor const& ink) const;
    void wordmark(QPainter& p, QPointF const& origin, qreal size, QColor const& ink) const;
};

#endif
