#ifndef ZEVALAYERPARAMETERS2D_H
#define ZEVALAYERPARAMETERS2D_H

#include "ZEVALayerParameters.h"

// The 2D product on the ground plane.
class ZEVALayerParameters2d : public ZEVALayerParameters
{
public:
    ZEVALayerParameters2d();
    ~ZEVALayerParameters2d() override;

    // The files count as the same when site, time key and product agree, whatever the configuration.
    bool hasChanged(ZEVALayerParameters const& other) const override;
    void printDebug() const override;

    ZEVAFile::CPtr const& getDataFile() const { return _dataFile; }
    void setDataFile(ZEVAFile::CPtr const& file) { _dataFile = file; }

private:
    ZEVAFile::CPtr _dataFile;
};

#endif
