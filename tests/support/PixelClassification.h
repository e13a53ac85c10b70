#ifndef PIXELCLASSIFICATION_H
#define PIXELCLASSIFICATION_H

// Tells the pixels of a picture apart: clearly coloured ones (a data colour scale) from grey ones
// (background, lines, text, terrain, a whitish volume). Channels run from 0 to 1.
#include <algorithm>

namespace PixelClassification {

// Highest minus lowest channel: 0 for any grey.
inline double spread(double r, double g, double b)
{
    return std::max({ r, g, b }) - std::min({ r, g, b });
}

inline bool isColoured(double r, double g, double b, double minimumSpread)
{
    return spread(r, g, b) > minimumSpread;
}

} // namespace PixelClassification

#endif
