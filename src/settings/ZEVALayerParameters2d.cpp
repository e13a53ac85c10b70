/*
 * Gives the 2D layer record its change test and debug output, both driven only by the data file. A
 * record of another class never counts as changed.
 */
#include "ZEVALayerParameters2d.h"

ZEVALayerParameters2d::ZEVALayerParameters2d()
{
}

ZEVALayerParameters2d::~ZEVALayerParameters2d()
{
}

bool ZEVALayerParameters2d::hasChanged(ZEVALayerParameters const& other) const
{
    ZEVALayerParameters2d const* newer = dynamic_cast<ZEVALayerParameters2d const*>(&other);
    return newer && filesDiffer(_dataFile, newer->_dataFile, false);
}

void ZEVALayerParameters2d::printDebug() const
{
    printHeading(QStringLiteral("ZEVALayerParameters2d"));
    printFileField(_dataFile);
}
