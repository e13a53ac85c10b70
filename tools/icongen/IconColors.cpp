/*
 * Picks the ink, accent and alert colours for a mode and a variant. Any mode other than "night"
 * gets the day colours. The alert colour depends only on the mode. Normal, like any value outside
 * the enumerators, reaches the final return.
 */
#include "IconColors.h"

IconColors IconColors::forMode(QString const& mode, Variant variant)
{
    bool const night = mode == "night";
    QColor const alert = night ? QColor("#ff5a5a") : QColor("#d9262b");
    switch (variant) {
    case Disabled:
        return night ? IconColors{ QColor("#3f6282"), QColor("#2a4660"), alert }
                     : IconColors{ QColor("#a7b3bf"), QColor("#cfd7de"), alert };
    case Selected:
        return night ? IconColors{ QColor("#2fc4f0"), QColor("#77aede"), alert }
                     : IconColors{ QColor("#009ac8"), QColor("#00728f"), alert };
    case Normal:
        break;
    }
    return night ? IconColors{ QColor("#77aede"), QColor("#2fc4f0"), alert }
                 : IconColors{ QColor("#1f5f99"), QColor("#009ac8"), alert };
}
