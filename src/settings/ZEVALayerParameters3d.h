#ifndef ZEVALAYERPARAMETERS3D_H
#define ZEVALAYERPARAMETERS3D_H

#include "ZEVALayerParameters.h"
#include "ZEVAProductSettings.h"

#include <QMap>
#include <QString>

class ZEVADataType;

// The 3D product layer: the product file and how it is drawn, as a volume with a linear opacity
// ramp or as iso-surfaces.
class ZEVALayerParameters3d : public ZEVALayerParameters
{
public:
    // Iso value in display units to opacity in percent.
    typedef QMap<double, int> SurfaceParContainer;

    ZEVALayerParameters3d();
    ~ZEVALayerParameters3d() override;

    bool hasChanged(ZEVALayerParameters const& other) const override;
    void printDebug() const override;

    // The rendering defaults of the product settings for the quantity (none when type is null);
    // the data file stays.
    void resetPars(ZEVADataType const* type);

    ZEVAFile::CPtr const& getDataFile() const { return _dataFile; }
    void setDataFile(ZEVAFile::CPtr const& file) { _dataFile = file; }
    ZEVAProductSettings::RenderingType getRenderingType() const { return _renderingType; }
    void setRenderingType(ZEVAProductSettings::RenderingType type) { _renderingType = type; }
    QString const& getColorScaleName() const { return _colorScaleName; }
    void setColorScaleName(QString const& name) { _colorScaleName = name; }
    int getDataShrinkH() const { return _dataShrinkH; }
    void setDataShrinkH(int factor) { _dataShrinkH = factor; }
    int getDataShrinkV() const { return _dataShrinkV; }
    void setDataShrinkV(int factor) { _dataShrinkV = factor; }
    double getDataSmooth() const { return _dataSmooth; }
    void setDataSmooth(double strength) { _dataSmooth = strength; }
    SurfaceParContainer const& getSurfacePars() const { return _surfaceIso; }
    void setSurfacePars(SurfaceParContainer const& surfaces) { _surfaceIso = surfaces; }
    double getVolumeValueLow() const { return _volumeValueLow; }
    void setVolumeValueLow(double value) { _volumeValueLow = value; }
    double getVolumeOpacityLow() const { return _volumeOpacityLow; }
    void setVolumeOpacityLow(double opacity) { _volumeOpacityLow = opacity; }
    double getVolumeValueHigh() const { return _volumeValueHigh; }
    void setVolumeValueHigh(double value) { _volumeValueHigh = value; }
    double getVolumeOpacityHigh() const { return _volumeOpacityHigh; }
    void setVolumeOpacityHigh(double opacity) { _volumeOpacityHigh = opacity; }

private:
    ZEVAFile::CPtr _dataFile;
    ZEVAProductSettings::RenderingType _renderingType;
    QString _colorScaleName;
    int _dataShrinkH;
    int _dataShrinkV;
    double _dataSmooth;
    SurfaceParContainer _surfaceIso;
    double _volumeValueLow;
    double _volumeOpacityLow;
    double _volumeValueHigh;
    double _volumeOpacityHigh;
};

#endif
