/*
 * Loads, saves, resets and compares the general settings, and formats lengths, times and
 * coordinates by the chosen units. It also manages the display-state and view-angle preset lists.
 * General values are read through readGeneral, which accepts the group under its own name and two
 * aliases; save removes the aliases before writing, so only one section remains. Presets go
 * through ZEVAPresetList with layouts built by displayStatePresets and viewAnglePresets. Stored
 * values that cannot be used, such as a non-positive vertical scale or a zero camera direction,
 * are replaced by defaults with a warning.
 */
#include "ZEVAGeneralSettings.h"

#include "ZEVAApplication.h"
#include "ZEVAConfig.h"
#include "ZEVADisplayState.h"
#include "ZEVALog.h"
#include "ZEVAPresetList.h"
#include "ZEVAUnits.h"
#include "ZEVAViewAngle.h"

#include <QCoreApplication>
#include <QSettings>

#include <cmath>

namespace {

// Keys of the general group besides those shared through ZEVAConfig.
const QString KEY_VERTICAL_SCALE = "verticalscale";
const QString KEY_DATA_SHRINK_H = "datashrink_h";
const QString KEY_DATA_SHRINK_V = "datashrink_v";
const QString KEY_DATA_SMOOTH = "datasmooth";
const QString KEY_LIVE_MODE = "livemode";
const QString KEY_LIVE_SITE = "livemode_site";
const QString KEY_LIVE_PRODUCT3D = "livemode_product3d";
const QString KEY_LIVE_PRODUCT2D = "livemode_product2d";
const QString KEY_TIME_WINDOW = "timewindow";
const QString KEY_ANIM_TIME_SPAN = "animtimespan";
const QString KEY_ANIM_FRAME_INTERVAL = "animframeinterval";
const QString KEY_ANIM_SPEED = "animspeed";
const QString KEY_ANIM_LOOP_MODE = "animloopmode";

const bool DEFAULT_CLOCK_24H = true;
const bool DEFAULT_METRIC_UNITS = true;
const double DEFAULT_VERTICAL_SCALE = 5.0;
const int DEFAULT_DATA_SHRINK_H = 4;
const int DEFAULT_DATA_SHRINK_V = 1;
const double DEFAULT_DATA_SMOOTH = 1.0;
const int DEFAULT_TIME_WINDOW = 180;

// Stored names of the latitude and longitude formats; an enum value is its index in this list.
const QStringList LATLON_FORMAT_NAMES = { "d", "Dm", "DMs" };

// Display-state keys stored with each preset, in the order they are written.
const QList<int> PRESET_LAYER_KEYS = { ZEVADisplayState::GROUP_RADAR,     ZEVADisplayState::GROUP_GEO,
                                       ZEVADisplayState::LAYER_OUTLINE,   ZEVADisplayState::LAYER_3DPRODUCT,
                                       ZEVADisplayState::LAYER_2DPRODUCT, ZEVADisplayState::LAYER_RANGERINGS,
                                       ZEVADisplayState::LAYER_TERRAIN,   ZEVADisplayState::LAYER_LATLONGRID,
                                       ZEVADisplayState::LAYER_GEOLABELS };

// Uses the "App" context, which the QT_TRANSLATE_NOOP markers in hasChanged also name, so the
// marked strings are found at run time.
QString translated(char const* text)
{
    return QCoreApplication::translate("App", text);
}

QStringList generalKeys()
{
    // Every key that save writes; removeGeneralAliases uses this list, so a key written by save
    // but missing here would stay behind in an alias section.
    return { ZEVAConfig::GENERAL_CLOCK,       ZEVAConfig::GENERAL_UNITS,       ZEVAConfig::GENERAL_LATLON_UNITS,
             ZEVAConfig::GENERAL_GEOLAYER_URL, ZEVAConfig::GENERAL_DATA3D_URL, ZEVAConfig::GENERAL_DATA2D_URL,
             KEY_VERTICAL_SCALE,              KEY_DATA_SHRINK_H,               KEY_DATA_SHRINK_V,
             KEY_DATA_SMOOTH,                 KEY_LIVE_MODE,                   KEY_LIVE_SITE,
             KEY_LIVE_PRODUCT3D,              KEY_LIVE_PRODUCT2D,              KEY_TIME_WINDOW,
             KEY_ANIM_TIME_SPAN,              KEY_ANIM_FRAME_INTERVAL,         KEY_ANIM_SPEED,
             KEY_ANIM_LOOP_MODE };
}

// Qt writes the group "GENERAL" as "[%General]", which a new process reads back as group "General",
// and a hand-written "[GENERAL]" reads as top-level keys. The group is therefore read from all three
// places, and a save removes the two aliases so that the file keeps one section.
QStringList generalAliasPrefixes()
{
    return { "General/", "" };
}

// Returns fallback only when no place holds the key; a stored empty value is returned as it is.
QVariant readGeneral(QSettings const& settings, QString const& key, QVariant const& fallback)
{
    // The proper group comes first, so when a key exists in several places the value under
    // GENERAL_GROUP wins over the aliases.
    QStringList prefixes = QStringList(ZEVAConfig::GENERAL_GROUP + "/") + generalAliasPrefixes();
    for (QString const& prefix : prefixes) {
        if (settings.contains(prefix + key))
            return settings.value(prefix + key);
    }
    return fallback;
}

void removeGeneralAliases(QSettings& settings)
{
    // Must run outside any beginGroup, because remove takes keys relative to the current group;
    // with the prefix "" it removes the top-level keys.
    for (QString const& prefix : generalAliasPrefixes()) {
        for (QString const& key : generalKeys())
            settings.remove(prefix + key);
    }
}

double readVerticalScale(QSettings const& settings)
{
    QVariant stored = readGeneral(settings, KEY_VERTICAL_SCALE, DEFAULT_VERTICAL_SCALE);
    double scale = stored.toDouble();
    if (scale > 0.0 && std::isfinite(scale))
        return scale;
    ZEVALog::Instance()->logWarning("Invalid vertical scale '" + stored.toString() + "' in the settings, using "
                                    + QString::number(DEFAULT_VERTICAL_SCALE));
    return DEFAULT_VERTICAL_SCALE;
}

void readDisplayStateEntry(QSettings const& settings, ZEVADisplayState& state)
{
    // Missing entries read as an empty name, hidden layers and opacity 0.
    state.setName(settings.value(ZEVAConfig::DISPLAY_STATE_NAME, QString()).toString());
    for (int key : PRESET_LAYER_KEYS) {
        ZEVADisplayLayer::Ptr layer = state.getLayer(key);
        // The state must have the built-in structure so that getLayer finds every key; for the
        // group keys it returns the group itself.
        Q_ASSERT(layer);
        // Each layer's keys end in its numeric key; e.g. the 2D product layer's flag is
        // DISPLAY_STATE_LAYER_VISIBLE followed by "13".
        QString suffix = QString::number(key);
        layer->setVisible(settings.value(ZEVAConfig::DISPLAY_STATE_LAYER_VISIBLE + suffix, false).toBool());
        layer->setOpacity(settings.value(ZEVAConfig::DISPLAY_STATE_LAYER_OPACITY + suffix, 0).toInt());
    }
}

void writeDisplayStateEntry(QSettings& settings, ZEVADisplayState const& state)
{
    settings.setValue(ZEVAConfig::DISPLAY_STATE_NAME, state.getName());
    // Writes the same keys that readDisplayStateEntry reads, group keys included, in
    // PRESET_LAYER_KEYS order.
    for (int key : PRESET_LAYER_KEYS) {
        ZEVADisplayLayer::Ptr layer = state.getLayer(key);
        Q_ASSERT(layer);
        QString suffix = QString::number(key);
        settings.setValue(ZEVAConfig::DISPLAY_STATE_LAYER_VISIBLE + suffix, layer->isVisible());
        settings.setValue(ZEVAConfig::DISPLAY_STATE_LAYER_OPACITY + suffix, layer->getOpacity());
    }
}

ZEVAPoint3D readPoint(QSettings const& settings, QString const& keyX, QString const& keyY, QString const& keyZ)
{
    // A missing coordinate reads as 0.0, so an angle with no stored direction gets a zero
    // direction.
    return ZEVAPoint3D(settings.value(keyX, 0.0).toDouble(), settings.value(keyY, 0.0).toDouble(),
                       settings.value(keyZ, 0.0).toDouble());
}

bool isFinite(ZEVAPoint3D const& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

// A camera needs a finite position and a direction it can normalise.
bool canPlaceCamera(ZEVAViewAngle const& angle)
{
    ZEVAPoint3D const& direction = angle.getCameraDirection();
    // A zero vector has no direction to normalise; e.g. an entry with no direction keys gives (0,
    // 0, 0) and is rejected.
    bool zeroDirection = direction.x == 0.0 && direction.y == 0.0 && direction.z == 0.0;
    return isFinite(angle.getCameraPosition()) && isFinite(direction) && !zeroDirection;
}

void readViewAngleEntry(QSettings const& settings, ZEVAViewAngle& angle)
{
    angle.setName(settings.value(ZEVAConfig::VIEW_ANGLE_NAME, QString()).toString());
    angle.setCameraPosition(readPoint(settings, ZEVAConfig::VIEW_ANGLE_CAMPOS_X, ZEVAConfig::VIEW_ANGLE_CAMPOS_Y,
                                       ZEVAConfig::VIEW_ANGLE_CAMPOS_Z));
    angle.setCameraDirection(readPoint(settings, ZEVAConfig::VIEW_ANGLE_CAMDIR_X, ZEVAConfig::VIEW_ANGLE_CAMDIR_Y,
                                        ZEVAConfig::VIEW_ANGLE_CAMDIR_Z));
    if (!canPlaceCamera(angle)) {
        ZEVALog::Instance()->logWarning("Stored view angle '" + angle.getName()
                                        + "' has no usable camera direction, using the default view angle");
        // The name stays; only the camera falls back to the home position and direction.
        angle.setCameraPosition(ZEVAViewAngle::HOME_POSITION);
        angle.setCameraDirection(ZEVAViewAngle::HOME_DIRECTION);
    }
}

void writePoint(QSettings& settings, ZEVAPoint3D const& point, QString const& keyX, QString const& keyY,
                QString const& keyZ)
{
    settings.setValue(keyX, point.x);
    settings.setValue(keyY, point.y);
    settings.setValue(keyZ, point.z);
}

void writeViewAngleEntry(QSettings& settings, ZEVAViewAngle const& angle)
{
    settings.setValue(ZEVAConfig::VIEW_ANGLE_NAME, angle.getName());
    writePoint(settings, angle.getCameraPosition(), ZEVAConfig::VIEW_ANGLE_CAMPOS_X, ZEVAConfig::VIEW_ANGLE_CAMPOS_Y,
               ZEVAConfig::VIEW_ANGLE_CAMPOS_Z);
    writePoint(settings, angle.getCameraDirection(), ZEVAConfig::VIEW_ANGLE_CAMDIR_X,
               ZEVAConfig::VIEW_ANGLE_CAMDIR_Y, ZEVAConfig::VIEW_ANGLE_CAMDIR_Z);
}

// Functions, not constants: the key names are statics of another file.
ZEVAPresetList<ZEVADisplayState>::Layout displayStatePresets()
{
    // The copiers differ because ZEVADisplayState is noncopyable and takes over another state with
    // copyState, while a view angle is assigned.
    return { ZEVAConfig::DISPLAY_STATE_GROUP, ZEVAConfig::DISPLAY_STATE_ARRAY, QStringLiteral("display-state presets"),
             readDisplayStateEntry, writeDisplayStateEntry,
             [](ZEVADisplayState& target, ZEVADisplayState const& source) { target.copyState(source); } };
}

ZEVAPresetList<ZEVAViewAngle>::Layout viewAnglePresets()
{
    return { ZEVAConfig::VIEW_ANGLE_GROUP, ZEVAConfig::VIEW_ANGLE_ARRAY, QStringLiteral("view-angle presets"),
             readViewAngleEntry, writeViewAngleEntry,
             [](ZEVAViewAngle& target, ZEVAViewAngle const& source) { target = source; } };
}

} // namespace

ZEVAGeneralSettings::ZEVAGeneralSettings()
    : _liveMode(false)
    , _clock24h(DEFAULT_CLOCK_24H)
    , _metricUnits(DEFAULT_METRIC_UNITS)
    , _latLonFormat(DECIMAL_DEGREES)
    , _verticalScale(DEFAULT_VERTICAL_SCALE)
    , _dataShrinkH(DEFAULT_DATA_SHRINK_H)
    , _dataShrinkV(DEFAULT_DATA_SHRINK_V)
    , _dataSmooth(DEFAULT_DATA_SMOOTH)
    , _timeWindow(DEFAULT_TIME_WINDOW)
    , _animTimeSpan(0)
    , _animFrameInterval(0)
    , _animLoopMode(0)
    , _animSpeed(0)
{
    // load replaces the values above with stored ones or the same defaults. The preset lists are
    // filled only by loadDisplayStates, loadViewAngles and loadPresetsFromFile.
    load();
}

ZEVAGeneralSettings::~ZEVAGeneralSettings() = default;

void ZEVAGeneralSettings::load()
{
    QSettings* settings = ZEVAConfig::instance()->get();
    // The defaults are given as the string "true", which QVariant::toBool turns into true.
    _clock24h = readGeneral(*settings, ZEVAConfig::GENERAL_CLOCK, "true").toBool();
    _metricUnits = readGeneral(*settings, ZEVAConfig::GENERAL_UNITS, "true").toBool();
    // An unknown stored name falls back to DECIMAL_DEGREES in getLatLonFormatFromString.
    _latLonFormat = getLatLonFormatFromString(
        readGeneral(*settings, ZEVAConfig::GENERAL_LATLON_UNITS, LATLON_FORMAT_NAMES.first()).toString());
    _geoDir = readGeneral(*settings, ZEVAConfig::GENERAL_GEOLAYER_URL, QString()).toString();
    _dir3d = readGeneral(*settings, ZEVAConfig::GENERAL_DATA3D_URL, QString()).toString();
    _dir2d = readGeneral(*settings, ZEVAConfig::GENERAL_DATA2D_URL, QString()).toString();
    _verticalScale = readVerticalScale(*settings);
    _dataShrinkH = readGeneral(*settings, KEY_DATA_SHRINK_H, DEFAULT_DATA_SHRINK_H).toInt();
    _dataShrinkV = readGeneral(*settings, KEY_DATA_SHRINK_V, DEFAULT_DATA_SHRINK_V).toInt();
    _dataSmooth = readGeneral(*settings, KEY_DATA_SMOOTH, DEFAULT_DATA_SMOOTH).toDouble();
    _liveMode = readGeneral(*settings, KEY_LIVE_MODE, false).toBool();
    _liveSite = readGeneral(*settings, KEY_LIVE_SITE, QString()).toString();
    _liveProduct3d = readGeneral(*settings, KEY_LIVE_PRODUCT3D, QString()).toString();
    _liveProduct2d = readGeneral(*settings, KEY_LIVE_PRODUCT2D, QString()).toString();
    _timeWindow = readGeneral(*settings, KEY_TIME_WINDOW, DEFAULT_TIME_WINDOW).toInt();
    _animTimeSpan = readGeneral(*settings, KEY_ANIM_TIME_SPAN, 0).toInt();
    _animFrameInterval = readGeneral(*settings, KEY_ANIM_FRAME_INTERVAL, 0).toInt();
    _animSpeed = readGeneral(*settings, KEY_ANIM_SPEED, 0).toInt();
    _animLoopMode = readGeneral(*settings, KEY_ANIM_LOOP_MODE, 0).toInt();
    // Pairs the get() above, as every settings access in this file does.
    ZEVAConfig::instance()->release();
}

bool ZEVAGeneralSettings::save() const
{
    ZEVALog::Instance()->logDebug("ZEVAGeneralSettings::save() called.");
    QSettings* settings = ZEVAConfig::instance()->get();
    // Aliases are removed first and outside the group; the values are then written only under
    // GENERAL_GROUP.
    removeGeneralAliases(*settings);
    settings->beginGroup(ZEVAConfig::GENERAL_GROUP);
    settings->setValue(ZEVAConfig::GENERAL_CLOCK, _clock24h);
    settings->setValue(ZEVAConfig::GENERAL_UNITS, _metricUnits);
    // An out-of-range format writes nothing, leaving any earlier stored name in place.
    if (_latLonFormat >= 0 && _latLonFormat < LATLON_FORMAT_NAMES.size())
        settings->setValue(ZEVAConfig::GENERAL_LATLON_UNITS, LATLON_FORMAT_NAMES.at(_latLonFormat));
    settings->setValue(ZEVAConfig::GENERAL_GEOLAYER_URL, _geoDir);
    settings->setValue(ZEVAConfig::GENERAL_DATA3D_URL, _dir3d);
    settings->setValue(ZEVAConfig::GENERAL_DATA2D_URL, _dir2d);
    settings->setValue(KEY_VERTICAL_SCALE, _verticalScale);
    settings->setValue(KEY_DATA_SHRINK_H, _dataShrinkH);
    settings->setValue(KEY_DATA_SHRINK_V, _dataShrinkV);
    settings->setValue(KEY_DATA_SMOOTH, _dataSmooth);
    settings->setValue(KEY_LIVE_MODE, _liveMode);
    settings->setValue(KEY_LIVE_SITE, _liveSite);
    settings->setValue(KEY_LIVE_PRODUCT3D, _liveProduct3d);
    settings->setValue(KEY_LIVE_PRODUCT2D, _liveProduct2d);
    settings->setValue(KEY_TIME_WINDOW, _timeWindow);
    settings->setValue(KEY_ANIM_TIME_SPAN, _animTimeSpan);
    settings->setValue(KEY_ANIM_FRAME_INTERVAL, _animFrameInterval);
    settings->setValue(KEY_ANIM_SPEED, _animSpeed);
    settings->setValue(KEY_ANIM_LOOP_MODE, _animLoopMode);
    settings->endGroup();
    // The result tells whether the file could be written; the log line below is written either
    // way.
    bool saved = ZEVAConfig::instance()->releaseAfterSave("general settings");
    ZEVALog::Instance()->logDebug("ZEVAGeneralSettings::save() finished.");
    return saved;
}

void ZEVAGeneralSettings::reset(bool keepState)
{
    _clock24h = DEFAULT_CLOCK_24H;
    _metricUnits = DEFAULT_METRIC_UNITS;
    _latLonFormat = DECIMAL_DEGREES;
    _verticalScale = DEFAULT_VERTICAL_SCALE;
    _dataShrinkH = DEFAULT_DATA_SHRINK_H;
    _dataShrinkV = DEFAULT_DATA_SHRINK_V;
    _dataSmooth = DEFAULT_DATA_SMOOTH;
    // With keepState, the time window, live-mode and animation values are kept, and only the
    // display options return to their defaults.
    if (keepState)
        return;
    _timeWindow = DEFAULT_TIME_WINDOW;
    _liveMode = false;
    _liveSite.clear();
    _liveProduct3d.clear();
    _liveProduct2d.clear();
    _animTimeSpan = 0;
    _animFrameInterval = 0;
    _animLoopMode = 0;
    _animSpeed = 0;
}

bool ZEVAGeneralSettings::hasChanged(ZEVAGeneralSettings const& previous, QStringList* reasons) const
{
    bool changed = false;
    // Each call tests one area. A true test sets changed, and a non-null reason adds one
    // translated line.
    auto compare = [&](bool differs, char const* reason) {
        if (!differs)
            return;
        changed = true;
        if (reasons && reason)
            reasons->append(translated(reason));
    };
    // The clock, unit and coordinate-format settings share one reason line.
    compare(_clock24h != previous._clock24h || _metricUnits != previous._metricUnits
                || _latLonFormat != previous._latLonFormat,
            QT_TRANSLATE_NOOP("App", "- Unit settings changed"));
    compare(_dataShrinkH != previous._dataShrinkH || _dataShrinkV != previous._dataShrinkV,
            QT_TRANSLATE_NOOP("App", "- Data resolution changed"));
    compare(_dataSmooth != previous._dataSmooth, QT_TRANSLATE_NOOP("App", "- Data smoothing changed"));
    compare(_verticalScale != previous._verticalScale, QT_TRANSLATE_NOOP("App", "- Vertical scaling changed"));
    // Time window and animation changes count as a change but add no line, since they pass no
    // reason text.
    compare(_timeWindow != previous._timeWindow || _animTimeSpan != previous._animTimeSpan
                || _animFrameInterval != previous._animFrameInterval || _animLoopMode != previous._animLoopMode
                || _animSpeed != previous._animSpeed,
            nullptr);
    compare(_geoDir != previous._geoDir, QT_TRANSLATE_NOOP("App", "- Geo data path changed"));
    compare(_dir3d != previous._dir3d, QT_TRANSLATE_NOOP("App", "- 3d data path changed"));
    compare(_dir2d != previous._dir2d, QT_TRANSLATE_NOOP("App", "- 2d data path changed"));
    return changed;
}

ZEVAGeneralSettings::LatLonFormat ZEVAGeneralSettings::getLatLonFormatFromString(QString const& text)
{
    // The list index is the enum value; e.g. "Dm" gives 1, and an unknown or empty name gives
    // DECIMAL_DEGREES.
    int index = LATLON_FORMAT_NAMES.indexOf(text);
    return index < 0 ? DECIMAL_DEGREES : static_cast<LatLonFormat>(index);
}

double ZEVAGeneralSettings::getCorrectLengthSmall(double metres) const
{
    // Metres pass through unchanged in metric mode; otherwise they are converted to feet.
    return _metricUnits ? metres : metres * ZEVAUnits::FEET_PER_METRE;
}

double ZEVAGeneralSettings::getCorrectLengthBig(double kilometres) const
{
    // Outside metric mode kilometres become nautical miles, matching the "NM" unit of
    // getLengthUnitBig.
    return _metricUnits ? kilometres : kilometres / ZEVAUnits::KM_PER_NAUTICAL_MILE;
}

QString ZEVAGeneralSettings::getLengthUnitSmall() const
{
    return _metricUnits ? QCoreApplication::translate("App", "m") : QCoreApplication::translate("App", "ft");
}

QString ZEVAGeneralSettings::getLengthUnitBig() const
{
    return _metricUnits ? QCoreApplication::translate("App", "km") : QCoreApplication::translate("App", "NM");
}

QString ZEVAGeneralSettings::formattedSmallLength(double metres, int precision) const
{
    // Fixed-point with precision decimals; e.g. 1234.5 m with precision 1 in metric mode gives
    // "1234.5 m".
    return QString::number(getCorrectLengthSmall(metres), 'f', precision) + " " + getLengthUnitSmall();
}

QString ZEVAGeneralSettings::formattedBigLength(double kilometres, int precision) const
{
    return QString::number(getCorrectLengthBig(kilometres), 'f', precision) + " " + getLengthUnitBig();
}

QString ZEVAGeneralSettings::formattedTime(QDateTime const& time) const
{
    // "AP" adds AM or PM; the day name comes from the application's language locale.
    QString const format = _clock24h ? "ddd yyyy-MM-dd hh:mm" : "ddd yyyy-MM-dd hh:mm AP";
    return ZEVAApplication::getLanguageLocale().toString(time, format);
}

QString ZEVAGeneralSettings::formattedTimeShort(QDateTime const& time) const
{
    // Unlike formattedTime, this has no day name and formats through QDateTime directly instead of
    // the application locale.
    return time.toString(_clock24h ? "yyyy-MM-dd hh:mm" : "yyyy-MM-dd hh:mm AP");
}

QString ZEVAGeneralSettings::formatCoordinates(ZEVACoordinate const& coordinate,
                                               ZEVACoordinate::Modifier modifier) const
{
    // Any value other than the two named cases, including an out-of-range one, gives the decimal
    // form.
    switch (_latLonFormat) {
    case DEGREES_DECIMAL_MINUTES:
        return coordinate.toDMsString(modifier);
    case DEGREES_MINUTES_SECONDS:
        return coordinate.toDmString(modifier);
    default:
        return coordinate.toDecimalString(modifier);
    }
}

QString ZEVAGeneralSettings::formatLatitude(ZEVACoordinate const& coordinate) const
{
    return formatCoordinates(coordinate, ZEVACoordinate::LatOnly);
}

QString ZEVAGeneralSettings::formatLongitude(ZEVACoordinate const& coordinate) const
{
    return formatCoordinates(coordinate, ZEVACoordinate::LonOnly);
}

QStringList ZEVAGeneralSettings::getDisplayStateNames() const
{
    // The translated default name is always first, so preset i appears at index i + 1.
    return QStringList(ZEVAConfig::defaultValueTranslated()) + ZEVAPresetList<ZEVADisplayState>::names(_displayStates);
}

QStringList ZEVAGeneralSettings::getViewAngleNames() const
{
    return QStringList(ZEVAConfig::defaultValueTranslated()) + ZEVAPresetList<ZEVAViewAngle>::names(_viewAngles);
}

void ZEVAGeneralSettings::loadDisplayStates(ZEVADisplayState::Ptr current)
{
    Q_ASSERT(current);
    ZEVALog::Instance()->logDebug("ZEVAGeneralSettings::loadDisplayStates() called.");
    ZEVAPresetList<ZEVADisplayState>::load(displayStatePresets(), *current, _displayStates);
    ZEVALog::Instance()->logDebug("ZEVAGeneralSettings::loadDisplayStates() finished.");
}

bool ZEVAGeneralSettings::saveDisplayStates(ZEVADisplayState::Ptr current) const
{
    Q_ASSERT(current);
    ZEVALog::Instance()->logDebug("ZEVAGeneralSettings::saveDisplayStates() called.");
    bool const saved = ZEVAPresetList<ZEVADisplayState>::save(displayStatePresets(), *current, _displayStates);
    ZEVALog::Instance()->logDebug("ZEVAGeneralSettings::saveDisplayStates() finished.");
    return saved;
}

void ZEVAGeneralSettings::loadViewAngles(ZEVAViewAngle::Ptr current)
{
    Q_ASSERT(current);
    ZEVALog::Instance()->logDebug("ZEVAGeneralSettings::loadViewAngles() called.");
    ZEVAPresetList<ZEVAViewAngle>::load(viewAnglePresets(), *current, _viewAngles);
    ZEVALog::Instance()->logDebug("ZEVAGeneralSettings::loadViewAngles() finished.");
}

bool ZEVAGeneralSettings::saveViewAngles(ZEVAViewAngle::Ptr current) const
{
    Q_ASSERT(current);
    ZEVALog::Instance()->logDebug("ZEVAGeneralSettings::saveViewAngles() called.");
    bool const saved = ZEVAPresetList<ZEVAViewAngle>::save(viewAnglePresets(), *current, _viewAngles);
    ZEVALog::Instance()->logDebug("ZEVAGeneralSettings::saveViewAngles() finished.");
    return saved;
}

void ZEVAGeneralSettings::loadPresetsFromFile(QString const& path)
{
    ZEVALog::Instance()->logDebug("ZEVAGeneralSettings::loadPresetsFromFile() called: " + path);
    // Reads an external file in the platform's native format instead of the shared settings from
    // ZEVAConfig.
    QSettings settings(path, QSettings::NativeFormat);
    // read needs a current object of each type. These throwaway ones leave the live display state
    // and view angle untouched while the preset lists are read.
    ZEVADisplayState unusedState;
    ZEVAPresetList<ZEVADisplayState>::read(displayStatePresets(), settings, unusedState, _displayStates);
    ZEVAViewAngle unusedAngle;
    ZEVAPresetList<ZEVAViewAngle>::read(viewAnglePresets(), settings, unusedAngle, _viewAngles);
}
