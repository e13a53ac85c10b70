#ifndef ICONCOLORS_H
#define ICONCOLORS_H

#include <QColor>
#include <QString>

// The two inks of every drawn image: the line colour and the fill accent, chosen per display mode and
// per image variant so that one drawing reads on the day (#ffffff) and the night (#000f20) background.
struct IconColors
{
    enum Variant { Normal, Disabled, Selected };

    QColor ink;
    QColor accent;
    QColor alert;

    static IconColors forMode(QString const& mode, Variant variant);
};

#endif
