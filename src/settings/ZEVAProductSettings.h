#ifndef ZEVAPRODUCTSETTINGS_H
#define ZEVAPRODUCTSETTINGS_H

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QStringList>

#include <boost/shared_ptr.hpp>

class ZEVADataType;

// Rendering settings of one product and configuration (group "PRODUCT <product> <configuration>"
// of the settings file): colour scale, volume or iso-surface rendering, the iso-surfaces and the
// opacity ramp of volume rendering. Missing settings are made from the quantity's display range.
class ZEVAProductSettings
{
    Q_DECLARE_TR_FUNCTIONS(ZEVAProductSettings)

public:
    typedef boost::shared_ptr<ZEVAProductSettings> Ptr;
    typedef boost::shared_ptr<ZEVAProductSettings const> CPtr;
    // Iso value in display units to opacity in percent.
    typedef QMap<double, int> SurfaceParContainer;

    // A stored rendering text other than these two loads as -1.
    enum RenderingType { VOLUME = 0, SURFACE = 1 };

    ZEVAProductSettings();
    ZEVAProductSettings(QString const& product, QString const& configuration, ZEVADataType const& type);
    virtual ~ZEVAProductSettings();

    // True when the group existed; false when the defaults were made and written.
    bool load(QString const& product, QString const& configuration, ZEVADataType const& type);
    // False when the settings file could not be written.
    bool save() const;
    // The built-in defaults for the quantity, or for no quantity when type is null.
    void reset(ZEVADataType const* type);
    // Called on the settings in use with the edited ones.
    bool hasChanged(CPtr newer, QStringList* reasons) const;
    QString renderingTypeToString() const;

    QString const& getProduct() const { return _product; }
    void setProduct(QString const& product) { _product = product; }
    QString const& getConfiguration() const { return _configuration; }
    void setConfiguration(QString const& configuration) { _configuration = configuration; }
    QString const& getColorMap() const { return _colorMap; }
    void setColorMap(QString const& colorMap) { _colorMap = colorMap; }
    int getRenderingType() const { return _renderingType; }
    void setRenderingType(int type) { _renderingType = type; }
    SurfaceParContainer const& getSurfacePars() const { return _surfacePars; }
    void setSurfacePars(SurfaceParContainer const& surfaces) { _surfacePars = surfaces; }
    double getVolumeValueLow() const { return _volumeValueLow; }
    void setVolumeValueLow(double value) { _volumeValueLow = value; }
    double getVolumeOpacityLow() const { return _volumeOpacityLow; }
    void setVolumeOpacityLow(double opacity) { _volumeOpacityLow = opacity; }
    double getVolumeValueHigh() const { return _volumeValueHigh; }
    void setVolumeValueHigh(double value) { _volumeValueHigh = value; }
    double getVolumeOpacityHigh() const { return _volumeOpacityHigh; }
    void setVolumeOpacityHigh(double opacity) { _volumeOpacityHigh = opacity; }

private:
    QString groupName() const;

    QString _product;
    QString _configuration;
    QString _colorMap;
    int _renderingType;
    SurfaceParContainer _surfacePars;
    double _volumeValueLow;
    double _volumeOpacityLow;
    double _volumeValueHigh;
    double _volumeOpacityHigh;
};

#endif
