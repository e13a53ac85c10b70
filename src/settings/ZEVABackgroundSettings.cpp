/*
 * Holds the background-rendering choices: activation, output directory, format, size, view-angle
 * and display-state preset names, and one 2D product per configuration. They are mirrored to the
 * background service account's settings file in its BACKGROUND group. The constructor finds that
 * file through the service's system configuration entry and loads it at once; save() writes every
 * field back and logs a failed write. Two values have a stored form and a shown form: the built-in
 * preset name and 'no 2D product' are stored untranslated and returned translated. Each setter and
 * getter converts between the two.
 */
#include "ZEVABackgroundSettings.h"

#include "ZEVAApplication.h"
#include "ZEVAConfig.h"
#include "ZEVAExportSettings.h"
#include "ZEVAFileOwnership.h"
#include "ZEVALog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegExp>
#include <QSettings>

// The untranslated marker is kept in the file and in memory; callers see translatedNo2DProduct()
// instead.
const QString ZEVABackgroundSettings::NO_2D_PRODUCT = "(none)";

namespace {

const QString BACKGROUND_GROUP = "BACKGROUND";
const QString KEY_ACTIVATED = "activated";
const QString KEY_DIRECTORY = "directory";
const QString KEY_OUTPUT_FORMAT = "outputformat";
const QString KEY_VIEW_ANGLE = "viewangle";
const QString KEY_DISPLAY_STATE = "displaystate";
const QString KEY_HEIGHT = "height";
const QString KEY_WIDTH = "width";
const QString PRODUCTS_ARRAY = "products";
const QString KEY_PRODUCT = "product";

const QString DEFAULT_DIRECTORY = ".";
const int DEFAULT_HEIGHT = 1200;
const int DEFAULT_WIDTH = 1600;
const QString DEFAULT_2D_PRODUCT = "SRI";
const QString DEFAULT_BG_USER = "zeva3d";
const QString CONF_SUFFIX = ".conf";

QString translatedNo2DProduct()
{
    return QCoreApplication::translate("App", "(none)");
}

// The built-in preset is stored as "Default" and shown under its translated name.
QString presetNameToStore(QString const& name)
{
    return name == ZEVAConfig::defaultValueTranslated() ? ZEVAConfig::VALUE_DEFAULT : name;
}

QString presetNameToShow(QString const& name)
{
    return name == ZEVAConfig::VALUE_DEFAULT ? ZEVAConfig::defaultValueTranslated() : name;
}

// Turns either form of 'no product' into NO_2D_PRODUCT, so the map never holds the translated
// form, whatever language saved it.
QString product2dToStore(QString const& product)
{
    return ZEVABackgroundSettings::isNo2DProduct(product) ? ZEVABackgroundSettings::NO_2D_PRODUCT : product;
}

} // namespace

ZEVABackgroundSettings::ZEVABackgroundSettings()
    : _activated(false)
    , _directory(DEFAULT_DIRECTORY)
    , _outputFormat(ZEVAExportSettings::TIFF)
    , _viewAngleName(ZEVAConfig::VALUE_DEFAULT)
    , _displayStateName(ZEVAConfig::VALUE_DEFAULT)
    , _height(DEFAULT_HEIGHT)
    , _width(DEFAULT_WIDTH)
    , _settingsFileName(getBgSettingsFileName())
{
    load();
}

bool ZEVABackgroundSettings::load()
{
    // A missing file leaves every key absent, so each value below falls back to its default.
    QSettings settings(_settingsFileName, QSettings::NativeFormat);
    ZEVALog::Instance()->logDebug("Loading background settings from " + _settingsFileName + ", status: "
                                  + QString::number(settings.status()));
    settings.beginGroup(BACKGROUND_GROUP);
    _activated = settings.value(KEY_ACTIVATED, false).toBool();
    _directory = settings.value(KEY_DIRECTORY, DEFAULT_DIRECTORY).toString();
    _outputFormat = ZEVAExportSettings::getOutputFormatFromString(
        settings.value(KEY_OUTPUT_FORMAT, ZEVAExportSettings::getDefaultOutputFormatString()).toString());
    _viewAngleName = settings.value(KEY_VIEW_ANGLE, ZEVAConfig::VALUE_DEFAULT).toString();
    _displayStateName = settings.value(KEY_DISPLAY_STATE, ZEVAConfig::VALUE_DEFAULT).toString();
    _height = settings.value(KEY_HEIGHT, DEFAULT_HEIGHT).toInt();
    _width = settings.value(KEY_WIDTH, DEFAULT_WIDTH).toInt();

    // Array entries are matched to configurations by position: entry 0 is "Z", 1 "W", 2 "V", 3
    // "R". An index beyond the stored array reads as absent and gets "SRI".
    settings.beginReadArray(PRODUCTS_ARRAY);
    QStringList configurations = getAllConfigurations();
    for (int i = 0; i < configurations.size(); ++i) {
        settings.setArrayIndex(i);
        _products2d[configurations.at(i)] = product2dToStore(settings.value(KEY_PRODUCT, DEFAULT_2D_PRODUCT).toString());
    }
    settings.endArray();
    settings.endGroup();
    return true;
}

bool ZEVABackgroundSettings::save() const
{
    QSettings settings(_settingsFileName, QSettings::NativeFormat);
    ZEVALog::Instance()->logDebug("Saving background settings to " + _settingsFileName);
    settings.beginGroup(BACKGROUND_GROUP);
    settings.setValue(KEY_ACTIVATED, _activated);
    settings.setValue(KEY_DIRECTORY, _directory);
    settings.setValue(KEY_OUTPUT_FORMAT,
                      ZEVAExportSettings::getOutputFormatString(static_cast<ZEVAExportSettings::OutputFormat>(_outputFormat)));
    settings.setValue(KEY_VIEW_ANGLE, _viewAngleName);
    settings.setValue(KEY_DISPLAY_STATE, _displayStateName);
    settings.setValue(KEY_HEIGHT, _height);
    settings.setValue(KEY_WIDTH, _width);

    QStringList configurations = getAllConfigurations();
    // Old entries are removed first, so an array stored earlier leaves no entries behind past the
    // four written now.
    settings.remove(PRODUCTS_ARRAY);
    settings.beginWriteArray(PRODUCTS_ARRAY, configurations.size());
    for (int i = 0; i < configurations.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(KEY_PRODUCT, _products2d.value(configurations.at(i)));
    }
    settings.endArray();
    settings.endGroup();
    // The file is usually the service account's own, not the saver's.
    ZEVAFileOwnership const before(_settingsFileName);
    settings.sync();
    before.restore();
    // status() reflects the sync, so a file the saver cannot write is reported here and not at
    // setValue().
    if (settings.status() == QSettings::NoError)
        return true;
    ZEVALog::Instance()->logError("Could not save background settings: cannot write " + _settingsFileName);
    return false;
}

// Changes memory only; nothing reaches the file until save().
void ZEVABackgroundSettings::reset()
{
    _activated = false;
    _directory = DEFAULT_DIRECTORY;
    _outputFormat = ZEVAExportSettings::TIFF;
    _viewAngleName = ZEVAConfig::VALUE_DEFAULT;
    _displayStateName = ZEVAConfig::VALUE_DEFAULT;
    _height = DEFAULT_HEIGHT;
    _width = DEFAULT_WIDTH;
    for (QString const& configuration : getAllConfigurations())
        _products2d[configuration] = DEFAULT_2D_PRODUCT;
}

// 0 if the file opens for reading and writing, 1 if only for reading, 2 if neither. Qt's
// read-write open creates a missing file when its directory is writable.
int ZEVABackgroundSettings::status() const
{
    QFile file(_settingsFileName);
    if (file.open(QIODevice::ReadWrite))
        return 0;
    if (file.open(QIODevice::ReadOnly))
        return 1;
    return 2;
}

QString ZEVABackgroundSettings::getViewAngleName() const
{
    return presetNameToShow(_viewAngleName);
}

void ZEVABackgroundSettings::setViewAngleName(QString const& name)
{
    _viewAngleName = presetNameToStore(name);
}

QString ZEVABackgroundSettings::getDisplayStateName() const
{
    return presetNameToShow(_displayStateName);
}

void ZEVABackgroundSettings::setDisplayStateName(QString const& name)
{
    _displayStateName = presetNameToStore(name);
}

QString ZEVABackgroundSettings::get2DProduct(QString const& configuration) const
{
    QString product = _products2d.value(configuration);
    // A configuration absent from the map gives an empty string, not the none marker.
    return product == NO_2D_PRODUCT ? translatedNo2DProduct() : product;
}

void ZEVABackgroundSettings::set2DProduct(QString const& configuration, QString const& product)
{
    _products2d[configuration] = product2dToStore(product);
}

bool ZEVABackgroundSettings::isNo2DProduct(QString const& product)
{
    // Accepts both forms, so it holds for a stored value and for one taken from the translated
    // product list.
    return product == NO_2D_PRODUCT || product == translatedNo2DProduct();
}

QString ZEVABackgroundSettings::getOutputFormatString() const
{
    QString name =
        ZEVAExportSettings::getOutputFormatString(static_cast<ZEVAExportSettings::OutputFormat>(_outputFormat));
    // A format value without a name falls back to the default format's name.
    return name.isEmpty() ? ZEVAExportSettings::getDefaultOutputFormatString() : name;
}

QString ZEVABackgroundSettings::getOutputFileExtension() const
{
    return ZEVAExportSettings::getOutputFileExtension(static_cast<ZEVAExportSettings::OutputFormat>(_outputFormat));
}

QStringList ZEVABackgroundSettings::getAllConfigurations()
{
    // This order is the file's array order; reordering it would assign the stored products to
    // other configurations.
    return { "Z", "W", "V", "R" };
}

QStringList ZEVABackgroundSettings::getAll2DProducts()
{
    // The first entry is the translated none marker, which set2DProduct stores as NO_2D_PRODUCT.
    return { translatedNo2DProduct(), "MAX", "VIL", "SRI", "PPI" };
}

QString ZEVABackgroundSettings::getBgUsername()
{
    QString path = ZEVAApplication::getSystemConfigurationDirectory() + QDir::separator()
                   + ZEVAApplication::BG_SERVICE_NAME;
    QString user;
    QFile file(path);
    if (file.exists() && file.open(QIODevice::ReadOnly)) {
        // The first BG_USER= entry wins, and its value runs up to the first whitespace. An empty
        // value or a missing or unreadable file gives the default user with a warning.
        QRegExp entry("BG_USER=(\\S*)");
        if (entry.indexIn(QString::fromLocal8Bit(file.readAll())) >= 0)
            user = entry.cap(1);
    }
    if (!user.isEmpty())
        return user;
    ZEVALog::Instance()->logWarning("Background user not configured - using default for background username: "
                                    + DEFAULT_BG_USER);
    return DEFAULT_BG_USER;
}

QString ZEVABackgroundSettings::getBgHomeDirectory()
{
    return ZEVAApplication::getUserHomeDirectory(getBgUsername());
}

QString ZEVABackgroundSettings::getBgSettingsDirectory()
{
    return ZEVAApplication::getUserSettingsDirectory(getBgUsername());
}

QString ZEVABackgroundSettings::getBgSettingsFileName()
{
    // Each call reads the service configuration again through getBgUsername().
    return getBgSettingsDirectory() + QDir::separator() + ZEVAApplication::BG_SERVICE_NAME + CONF_SUFFIX;
}
