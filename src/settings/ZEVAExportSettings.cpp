/*
 * Loads and saves the export options under the EXPORT group of the shared settings. It also maps
 * image formats between enum values, stored names and extensions. Each settings access takes the
 * QSettings object from ZEVAConfig and hands it back with release or releaseAfterSave. The enum
 * values double as indices into the name and extension lists, so those lists must keep the TIFF,
 * PNG, JPEG order.
 */
#include "ZEVAExportSettings.h"

#include "ZEVAConfig.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const QString EXPORT_GROUP = "EXPORT";
const QString KEY_COLORBAR = "colorbar";
const QString KEY_LEGEND = "legend";
const QString KEY_COMPASS = "compass";
const QString KEY_HEIGHT = "height";
const QString KEY_WIDTH = "width";
const QString KEY_OUTPUT_FORMAT = "outputformat";
const QString KEY_OUTPUT_PATH = "outputpath";

const QString DEFAULT_OUTPUT_PATH = ".";

} // namespace

ZEVAExportSettings::ZEVAExportSettings()
    : _colorBar(true)
    , _legend(true)
    , _compass(true)
    , _height(0)
    , _width(0)
    , _outputFormat(TIFF)
{
    load();
}

ZEVAExportSettings::~ZEVAExportSettings() = default;

void ZEVAExportSettings::load()
{
    QSettings* settings = ZEVAConfig::instance()->get();
    settings->beginGroup(EXPORT_GROUP);
    _colorBar = settings->value(KEY_COLORBAR, true).toBool();
    _legend = settings->value(KEY_LEGEND, true).toBool();
    _compass = settings->value(KEY_COMPASS, true).toBool();
    _height = settings->value(KEY_HEIGHT, 0).toInt();
    _width = settings->value(KEY_WIDTH, 0).toInt();
    // An unrecognised stored name becomes UNKNOWN_FORMAT; e.g. "GIF" gives index -1 and so the
    // value 3.
    _outputFormat =
        getOutputFormatFromString(settings->value(KEY_OUTPUT_FORMAT, getDefaultOutputFormatString()).toString());
    _path = settings->value(KEY_OUTPUT_PATH, DEFAULT_OUTPUT_PATH).toString();
    settings->endGroup();
    ZEVAConfig::instance()->release();
}

bool ZEVAExportSettings::save() const
{
    QSettings* settings = ZEVAConfig::instance()->get();
    settings->beginGroup(EXPORT_GROUP);
    settings->setValue(KEY_COLORBAR, _colorBar);
    settings->setValue(KEY_LEGEND, _legend);
    settings->setValue(KEY_COMPASS, _compass);
    settings->setValue(KEY_HEIGHT, _height);
    settings->setValue(KEY_WIDTH, _width);
    // For a format with no name, QStringList::value gives an empty string, and that is what gets
    // stored.
    settings->setValue(KEY_OUTPUT_FORMAT, getOutputFormatString(static_cast<OutputFormat>(_outputFormat)));
    settings->setValue(KEY_OUTPUT_PATH, _path);
    settings->endGroup();
    return ZEVAConfig::instance()->releaseAfterSave("export settings");
}

void ZEVAExportSettings::reset()
{
    // The output path is not touched here.
    _colorBar = true;
    _legend = true;
    _compass = true;
    _height = 0;
    _width = 0;
    _outputFormat = TIFF;
}

void ZEVAExportSettings::setPath(QString const& file)
{
    // Keeps the directory, made absolute; e.g. "out/a.png" with current directory /home/x gives
    // /home/x/out.
    _path = QFileInfo(file).absolutePath();
}

QString ZEVAExportSettings::getOutputFormatString() const
{
    QString name = getOutputFormatString(static_cast<OutputFormat>(_outputFormat));
    // Falls back to "TIFF" when the stored value maps to no name, as UNKNOWN_FORMAT does.
    return name.isEmpty() ? getDefaultOutputFormatString() : name;
}

QString ZEVAExportSettings::getOutputFileExtension() const
{
    return getOutputFileExtension(static_cast<OutputFormat>(_outputFormat));
}

ZEVAExportSettings::OutputFormat ZEVAExportSettings::getOutputFormatFromString(QString const& name)
{
    // Matching is exact and case-sensitive, so "png" is not found.
    int index = getSupportedOutputFormats().indexOf(name);
    return index < 0 ? UNKNOWN_FORMAT : static_cast<OutputFormat>(index);
}

QString ZEVAExportSettings::getOutputFormatString(OutputFormat format)
{
    return getSupportedOutputFormats().value(format);
}

QString ZEVAExportSettings::getDefaultOutputFormatString()
{
    return getOutputFormatString(TIFF);
}

QString ZEVAExportSettings::getOutputFileExtension(OutputFormat format)
{
    static const QStringList extensions = { "tiff", "png", "jpg" };
    // An index outside the list gives an empty string, leaving just ".".
    return "." + extensions.value(format);
}

QStringList ZEVAExportSettings::getSupportedOutputFormats()
{
    return { "TIFF", "PNG", "JPEG" };
}

QStringList ZEVAExportSettings::getImageSizePresets()
{
    return { "1024x768", "1280x768", "1600x1200", "1900x1200" };
}
