/*
 * Loads, saves and compares the rendering settings of one product and configuration in the shared
 * settings file. Each load and save takes the settings object from ZEVAConfig, works inside the
 * group that groupName builds, and hands the object back with release or releaseAfterSave. load
 * sets _product and _configuration before anything else, because groupName and save depend on
 * them. When the group is missing, reset makes defaults from the data type's display range and
 * save writes them at once. hasChanged looks only at the parameters of the newer rendering type
 * and collects readable reasons.
 */
#include "ZEVAProductSettings.h"

#include "ZEVAConfig.h"
#include "ZEVADataType.h"
#include "ZEVALog.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

const QString KEY_COLORMAP = "colormap";
const QString DEFAULT_COLORMAP = "Default";
const QStringList RENDERING_TYPE_NAMES = { "volume", "surface" };
const QString UNKNOWN_RENDERING_TYPE = "unknown";

// Only this many stored iso-surfaces are read; any further array entries are ignored.
const int MAX_SURFACES_READ = 4;
const int DEFAULT_SURFACE_OPACITY = 100;
const double DEFAULT_VOLUME_OPACITY_LOW = 1.0;
const double DEFAULT_VOLUME_OPACITY_HIGH = 100.0;
// The default upper volume value is this share of the type's highest display value, e.g. 0.7 × 80
// = 56.
const double VOLUME_HIGH_FRACTION = 0.7;
// These two bounds are used only when no data type is given, that is, reset with null.
const double MIN_VALUE_WITHOUT_TYPE = -9999.0;
const double HIGH_VALUE_WITHOUT_TYPE = 9999.0;

double defaultLowValue(ZEVADataType const* type)
{
    return type ? type->getMinDisplayValue() : MIN_VALUE_WITHOUT_TYPE;
}

double defaultHighValue(ZEVADataType const* type)
{
    return type ? VOLUME_HIGH_FRACTION * type->getMaxDisplayValue() : HIGH_VALUE_WITHOUT_TYPE;
}

} // namespace

ZEVAProductSettings::ZEVAProductSettings()
    : _renderingType(SURFACE)
    , _volumeValueLow(0.0)
    , _volumeOpacityLow(0.0)
    , _volumeValueHigh(0.0)
    , _volumeOpacityHigh(0.0)
{
}

// Delegates to the zeroed default constructor first, so every field is set before load reads or
// defaults it.
ZEVAProductSettings::ZEVAProductSettings(QString const& product, QString const& configuration,
                                         ZEVADataType const& type)
    : ZEVAProductSettings()
{
    load(product, configuration, type);
}

ZEVAProductSettings::~ZEVAProductSettings() = default;

QString ZEVAProductSettings::groupName() const
{
    return ZEVAConfig::PRODUCT_GROUP + " " + _product + " " + _configuration;
}

bool ZEVAProductSettings::load(QString const& product, QString const& configuration, ZEVADataType const& type)
{
    QSettings* settings = ZEVAConfig::instance()->get();
    _surfacePars.clear();
    _product = product;
    _configuration = configuration;
    QString group = groupName();
    settings->beginGroup(group);

    // The rendering-type key marks a group as present. Without it the group counts as new,
    // whatever other keys it holds, and is overwritten with defaults.
    if (!settings->contains(ZEVAConfig::PRODUCT_RENDERING_TYPE)) {
        ZEVALog::Instance()->logDebug("ZEVAProductSettings::load(): Group not found: " + group);
        ZEVALog::Instance()->logDebug("-> Generating new default rendering settings.");
        // The group is closed and the settings are released before save, because save takes the
        // settings object again itself.
        settings->endGroup();
        ZEVAConfig::instance()->release();
        reset(&type);
        save();
        return false;
    }

    double lowValue = defaultLowValue(&type);
    // indexOf gives -1 for any text other than the two names. On the next save,
    // renderingTypeToString writes that -1 as "unknown".
    _renderingType = RENDERING_TYPE_NAMES.indexOf(settings->value(ZEVAConfig::PRODUCT_RENDERING_TYPE).toString());
    _colorMap = settings->value(KEY_COLORMAP, DEFAULT_COLORMAP).toString();

    int surfaces = qMin(settings->beginReadArray(ZEVAConfig::PRODUCT_SURFACE_ARRAY), MAX_SURFACES_READ);
    for (int i = 0; i < surfaces; ++i) {
        settings->setArrayIndex(i);
        // A surface without a stored value falls back to the low default. Because values are map
        // keys, two surfaces with the same value keep only the opacity of the later one.
        double value = settings->value(ZEVAConfig::PRODUCT_SURFACE_VALUE, lowValue).toDouble();
        _surfacePars[value] = settings->value(ZEVAConfig::PRODUCT_SURFACE_OPACITY, DEFAULT_SURFACE_OPACITY).toInt();
    }
    settings->endArray();

    _volumeValueLow = settings->value(ZEVAConfig::PRODUCT_VOLUME_VALUE_LOW, lowValue).toDouble();
    _volumeOpacityLow = settings->value(ZEVAConfig::PRODUCT_VOLUME_OPACITY_LOW, DEFAULT_VOLUME_OPACITY_LOW).toDouble();
    _volumeValueHigh = settings->value(ZEVAConfig::PRODUCT_VOLUME_VALUE_HIGH, defaultHighValue(&type)).toDouble();
    _volumeOpacityHigh =
        settings->value(ZEVAConfig::PRODUCT_VOLUME_OPACITY_HIGH, DEFAULT_VOLUME_OPACITY_HIGH).toDouble();
    settings->endGroup();
    ZEVAConfig::instance()->release();
    return true;
}

bool ZEVAProductSettings::save() const
{
    QSettings* settings = ZEVAConfig::instance()->get();
    settings->beginGroup(groupName());
    settings->setValue(ZEVAConfig::PRODUCT_RENDERING_TYPE, renderingTypeToString());
    settings->setValue(KEY_COLORMAP, _colorMap);

    // Removing the old array first means no entries of a longer earlier array remain beyond the
    // new size.
    settings->remove(ZEVAConfig::PRODUCT_SURFACE_ARRAY);
    settings->beginWriteArray(ZEVAConfig::PRODUCT_SURFACE_ARRAY, _surfacePars.size());
    int index = 0;
    // QMap iterates in ascending key order, so the surfaces are stored sorted by value.
    for (auto surface = _surfacePars.constBegin(); surface != _surfacePars.constEnd(); ++surface, ++index) {
        settings->setArrayIndex(index);
        settings->setValue(ZEVAConfig::PRODUCT_SURFACE_VALUE, surface.key());
        settings->setValue(ZEVAConfig::PRODUCT_SURFACE_OPACITY, surface.value());
    }
    settings->endArray();

    settings->setValue(ZEVAConfig::PRODUCT_VOLUME_VALUE_LOW, _volumeValueLow);
    settings->setValue(ZEVAConfig::PRODUCT_VOLUME_VALUE_HIGH, _volumeValueHigh);
    settings->setValue(ZEVAConfig::PRODUCT_VOLUME_OPACITY_LOW, _volumeOpacityLow);
    settings->setValue(ZEVAConfig::PRODUCT_VOLUME_OPACITY_HIGH, _volumeOpacityHigh);
    settings->endGroup();
    return ZEVAConfig::instance()->releaseAfterSave("rendering settings of " + _product + " " + _configuration);
}

void ZEVAProductSettings::reset(ZEVADataType const* type)
{
    double lowValue = defaultLowValue(type);
    _renderingType = SURFACE;
    _colorMap = DEFAULT_COLORMAP;
    _surfacePars.clear();
    // Exactly one iso-surface results, at the low value with opacity 100.
    _surfacePars.insert(lowValue, DEFAULT_SURFACE_OPACITY);
    _volumeValueLow = lowValue;
    _volumeOpacityLow = DEFAULT_VOLUME_OPACITY_LOW;
    _volumeValueHigh = defaultHighValue(type);
    _volumeOpacityHigh = DEFAULT_VOLUME_OPACITY_HIGH;
}

bool ZEVAProductSettings::hasChanged(CPtr newer, QStringList* reasons) const
{
    Q_ASSERT(newer);
    bool changed = false;
    auto report = [&](QString const& reason) {
        changed = true;
        if (reasons)
            reasons->append(reason);
    };

    if (_renderingType != newer->_renderingType)
        report(newer->_renderingType == SURFACE ? tr("- Changed to surface rendering")
                                                : tr("- Changed to volume rendering"));
    // Surface parameters count only when the newer settings render surfaces, and volume parameters
    // only when they render volumes. Edits to the unused kind produce no reason and no change.
    if (newer->_renderingType == SURFACE && _surfacePars != newer->_surfacePars)
        report(tr("- Isosurface parameters changed"));
    if (newer->_renderingType == VOLUME
        && (_volumeValueLow != newer->_volumeValueLow || _volumeOpacityLow != newer->_volumeOpacityLow
            || _volumeValueHigh != newer->_volumeValueHigh || _volumeOpacityHigh != newer->_volumeOpacityHigh))
        report(tr("- Volume parameters changed"));
    if (_colorMap != newer->_colorMap)
        report(tr("- Color map: ") + _colorMap + " -> " + newer->_colorMap);
    return changed;
}

QString ZEVAProductSettings::renderingTypeToString() const
{
    // value() with a default turns -1, or any other index outside the list, into "unknown".
    return RENDERING_TYPE_NAMES.value(_renderingType, UNKNOWN_RENDERING_TYPE);
}
