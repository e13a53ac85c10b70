/*
 * Builds a VTK colour transfer function from a colour scale in a read-only settings file, or from
 * a built-in grey scale. A scale group supplies ordered seam values, saturation flags, label
 * format and units, and names a colour-set group whose bands supply lower and upper RGB. Every
 * fault found while reading goes into one problem list, and any entry there makes load replace the
 * file's values with the grey scale. Seams are held as raw or display values and converted through
 * the data type. construct rebuilds _map from the fields, and a copy builds its own map.
 */
#include "ZEVAColormap.h"

#include "ZEVADataType.h"
#include "ZEVALog.h"
#include "ZEVAReadOnlySettingsFile.h"

#include <QRegularExpression>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <vtkColorTransferFunction.h>
#include <vtkScalarBarActor.h>
#include <vtkTextProperty.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace {

QString const COLOR_FILE_NAME = "ZEVA3DColors";
QString const DATAMAPPING_GROUP = "DATAMAPPING";
QString const DATAMAPPING_ARRAY = "data";
QString const COLORSCALE_GROUP = "COLORSCALE";
QString const COLORSET_GROUP = "COLORSET";
QString const POINTS_ARRAY = "points";
QString const DATA_INDEX_KEY = "data_index";
QString const NAME_KEY = "name";

QString const FIXED_NAME = "Fixed";
QString const DEFAULT_LABEL_FORMAT = "%3.0f";
QString const DEFAULT_UNITS = "N/A";

// Far more entries than any colour scale needs; a larger array size is taken as a broken file.
int const MAX_ARRAY_ENTRIES = 1024;
// Number of colours the scalar bar samples for a linear map; step and mixed maps use one colour
// per band in use.
int const LINEAR_RENDERED_COLORS = 2048;

// A step node keeps its colour up to the next seam, so a constant band covers its whole interval.
double const STEP_MIDPOINT = 1.0;
double const STEP_SHARPNESS = 1.0;
// With sharpness 0 and midpoint 0.5, a VTK node blends linearly into the next node's colour.
double const LINEAR_MIDPOINT = 0.5;
double const LINEAR_SHARPNESS = 0.0;

// Grey band i runs from level 31 + 14i to 45 + 14i, with its seam at 16i: band 0 is 31-45 at seam
// 0, and band 15 is 241-255 at seam 240.
int const GREY_BANDS = 16;
int const GREY_FIRST_LEVEL = 31;
int const GREY_LEVEL_STEP = 14;
int const GREY_SEAM_STEP = 16;

std::unique_ptr<QSettings> openColorFile()
{
    return ZEVAReadOnlySettingsFile::open(COLOR_FILE_NAME);
}

void warnAboutFile(QSettings const& file, QString const& text)
{
    ZEVALog::Instance()->logWarning("Color file " + file.fileName() + ": " + text);
}

// The integer under key, or defaultValue when the key is missing; *ok is false for a value that is
// not an integer, which then also gives defaultValue.
int intValue(QSettings const& file, QString const& key, int defaultValue, bool* ok)
{
    *ok = true;
    // A missing key is not an error: *ok stays true and the default is returned.
    QVariant const value = file.value(key);
    if (!value.isValid())
        return defaultValue;
    // Surrounding blanks are trimmed, so " 12 " reads as 12, while "12.5" fails and yields the
    // default.
    int const result = value.toString().trimmed().toInt(ok);
    return *ok ? result : defaultValue;
}

// Works like intValue, except that a parsed value that is infinite or NaN also counts as not ok.
double finiteDoubleValue(QSettings const& file, QString const& key, double defaultValue, bool* ok)
{
    *ok = true;
    QVariant const value = file.value(key);
    if (!value.isValid())
        return defaultValue;
    double const result = value.toString().trimmed().toDouble(ok);
    *ok = *ok && std::isfinite(result);
    return *ok ? result : defaultValue;
}

// Opens an array of the current group and returns how many entries to read.
int beginArray(QSettings& file, QString const& name, QStringList* problems)
{
    // More than 1024 entries records a problem and reads nothing, and a negative size becomes 0;
    // the caller still closes the array with endArray.
    int const size = file.beginReadArray(name);
    if (size > MAX_ARRAY_ENTRIES) {
        problems->append(QString("array \"%1\" claims %2 entries").arg(name).arg(size));
        return 0;
    }
    return std::max(size, 0);
}

// The colour-bar label format, "%" and the file's text; only a single floating-point conversion is
// accepted, since the text becomes a printf format for a double.
QString labelFormatOf(QSettings const& file, QString const& group, QString const& text)
{
    // Accepts up to four flags, a width and a precision of up to two digits each, one e, f or g
    // conversion, and up to 16 trailing characters with no %. For example "5.1f m" gives "%5.1f
    // m", while "d" falls back to the default.
    QRegularExpression const floatFormat("^%[-+ #0]{0,4}[0-9]{0,2}(\\.[0-9]{0,2})?[eEfFgG][^%]{0,16}$");
    QString const format = "%" + text;
    if (floatFormat.match(format).hasMatch())
        return format;
    warnAboutFile(file, QString("%1: label format \"%2\" is not a number format; using \"%3\".")
                            .arg(group, format, DEFAULT_LABEL_FORMAT));
    return DEFAULT_LABEL_FORMAT;
}

int channelValue(QSettings const& file, QString const& key, int band, QStringList* problems)
{
    bool ok = false;
    int const value = intValue(file, key, 0, &ok);
    // A missing key yields 0 without a problem, because intValue leaves ok true; the message
    // counts bands from 1.
    if (ok && value >= 0 && value <= 255)
        return value;
    problems->append(QString("color band %1 has %2 outside 0-255").arg(band + 1).arg(key));
    return 0;
}

// A raw seam as the unsigned raw value the data type converts.
unsigned int toRawValue(double seam)
{
    // Zero, negatives and NaN map to 0, values from UINT_MAX up saturate, and the cast truncates,
    // so 12.7 becomes 12.
    if (!(seam > 0.0))
        return 0;
    if (seam >= static_cast<double>(UINT_MAX))
        return UINT_MAX;
    return static_cast<unsigned int>(seam);
}

} // namespace

ZEVAColormap::ZEVAColormap()
{
    setBuiltInGreyScale();
    construct();
}

// load or the grey scale overwrites these values; the scale id is looked up by name among the
// scales of the type's colour group.
ZEVAColormap::ZEVAColormap(QString const& name, ZEVADataType const& type, ZEVAColormap::ValueRange range)
    : _interpolationMode(LINEAR)
    , _valueRange(DISPLAY_VALUES)
    , _lowSaturate(false)
    , _highSaturate(true)
{
    initFromFile(getColormapId(name, type.getRawType()), type, range);
}

ZEVAColormap::ZEVAColormap(int id, ZEVADataType const& type, ZEVAColormap::ValueRange range)
    : _interpolationMode(LINEAR)
    , _valueRange(DISPLAY_VALUES)
    , _lowSaturate(false)
    , _highSaturate(true)
{
    initFromFile(id, type, range);
}

ZEVAColormap::ZEVAColormap(ZEVAColormap const& other)
{
    // Only the fields are copied; construct then builds a separate transfer function, so later
    // node edits on one map do not affect the other.
    copyFields(other);
    construct();
}

ZEVAColormap::ZEVAColormap(ZEVAColormap const& other, ZEVADataType const& type, ZEVAColormap::ValueRange range)
{
    copyFields(other);
    // The seams are converted before construct so that the nodes sit at the requested kind of
    // value.
    changeValueRange(range, type);
    construct();
}

ZEVAColormap& ZEVAColormap::operator=(ZEVAColormap const& other)
{
    if (this != &other) {
        copyFields(other);
        construct();
    }
    return *this;
}

ZEVAColormap::~ZEVAColormap() = default;

// _map is left alone here; every caller runs construct afterwards to rebuild it from these fields.
void ZEVAColormap::copyFields(ZEVAColormap const& other)
{
    _interpolationMode = other._interpolationMode;
    _valueRange = other._valueRange;
    _name = other._name;
    _colorSetName = other._colorSetName;
    _lowSaturate = other._lowSaturate;
    _highSaturate = other._highSaturate;
    _labelFormat = other._labelFormat;
    _units = other._units;
    _colors = other._colors;
    _seams = other._seams;
}

void ZEVAColormap::initFromFile(int scaleId, ZEVADataType const& type, ZEVAColormap::ValueRange range)
{
    // On failure load has already set the grey scale; its seams are then stretched over the type's
    // raw range before the requested range conversion.
    if (!load(scaleId))
        spreadSeamsOverRawRange(type);
    changeValueRange(range, type);
    construct();
}

bool ZEVAColormap::load(int scaleId)
{
    ZEVALog* log = ZEVALog::Instance();
    log->logDebug(QString("ZEVAColormap::load(scaleId==%1) begin").arg(scaleId));

    std::unique_ptr<QSettings> file = openColorFile();
    QStringList problems;
    // Reading continues after these checks so that one warning lists every problem found.
    if (file->status() != QSettings::NoError)
        problems << "not a readable settings file";
    else if (file->allKeys().isEmpty())
        problems << "missing or empty";

    // The colour set id is returned even when the scale had problems, so the set's faults are
    // listed too.
    int colorSetId = readColorScale(*file, scaleId, &problems);
    log->logDebug(QString("    color scale %1 (%2 seams)").arg(_name).arg(_seams.size()));
    readColorSet(*file, colorSetId, &problems);
    log->logDebug(QString("    color set %1 (%2 colors)").arg(_colorSetName).arg(_colors.size()));

    if (_seams.size() < 2)
        problems << "fewer than two seams";
    if (_colors.isEmpty())
        problems << "no color bands";

    // Any problem at all rejects the whole scale, and setBuiltInGreyScale overwrites every field
    // that was partly read.
    bool const usable = problems.isEmpty();
    if (usable) {
        updateInterpolationMode();
    } else {
        log->logWarning(QString("Color scale %1 of the color file %2 cannot be used (%3); using the built-in grey scale.")
                            .arg(scaleId)
                            .arg(file->fileName(), problems.join("; ")));
        setBuiltInGreyScale();
    }
    log->logDebug(QString("ZEVAColormap::load(scaleId==%1) end").arg(scaleId));
    return usable;
}

int ZEVAColormap::readColorScale(QSettings& file, int scaleId, QStringList* problems)
{
    // Scale 7 lives in group "COLORSCALE 7". A missing group is recorded but still entered, so its
    // keys read as defaults.
    QString const group = COLORSCALE_GROUP + ' ' + QString::number(scaleId);
    if (!file.childGroups().contains(group))
        problems->append("no group \"" + group + "\"");
    file.beginGroup(group);

    _name = file.value(NAME_KEY, "default").toString();
    bool ok = false;
    int const colorSetId = intValue(file, "colorset_index", 1, &ok);
    if (!ok)
        problems->append("colorset_index is not a number");
    _lowSaturate = file.value("low_saturate", false).toBool();
    _highSaturate = file.value("hi_saturate", true).toBool();
    _labelFormat = labelFormatOf(file, group, file.value("label_format", "3.0f").toString());
    _units = file.value("data_units", DEFAULT_UNITS).toString();

    int const seams = beginArray(file, POINTS_ARRAY, problems);
    _seams.resize(seams);
    for (int i = 0; i < seams; ++i) {
        file.setArrayIndex(i);
        // A missing seam key reads as 1.0. Equal neighbours pass; only a seam lower than the one
        // before it is a problem.
        _seams[i] = finiteDoubleValue(file, "seam", 1.0, &ok);
        if (!ok)
            problems->append(QString("seam %1 is not a number").arg(i + 1));
        else if (i > 0 && _seams[i] < _seams[i - 1])
            problems->append(QString("seam %1 is below the seam before it").arg(i + 1));
    }
    // endArray pairs with the beginReadArray inside beginArray, even when that returned 0 entries.
    file.endArray();
    file.endGroup();
    return colorSetId;
}

void ZEVAColormap::readColorSet(QSettings& file, int colorSetId, QStringList* problems)
{
    QString const group = COLORSET_GROUP + ' ' + QString::number(colorSetId);
    if (!file.childGroups().contains(group))
        problems->append("no group \"" + group + "\"");
    file.beginGroup(group);

    _colorSetName = file.value(NAME_KEY, "default").toString();
    int const bands = beginArray(file, POINTS_ARRAY, problems);
    _colors.resize(bands);
    for (int j = 0; j < bands; ++j) {
        file.setArrayIndex(j);
        Point& band = _colors[j];
        band.lowerRed = channelValue(file, "lower/r", j, problems);
        band.lowerGreen = channelValue(file, "lower/g", j, problems);
        band.lowerBlue = channelValue(file, "lower/b", j, problems);
        band.upperRed = channelValue(file, "upper/r", j, problems);
        band.upperGreen = channelValue(file, "upper/g", j, problems);
        band.upperBlue = channelValue(file, "upper/b", j, problems);
        // Flag 1 marks a constant band, whose lower and upper colours match; flag 0 marks a graded
        // band.
        bool const constant = band.lowerRed == band.upperRed && band.lowerGreen == band.upperGreen
                              && band.lowerBlue == band.upperBlue;
        band.flag = constant ? 1 : 0;
    }
    file.endArray();
    file.endGroup();
}

// The first band sets the mode; a later band other than the last that differs makes it mixed.
void ZEVAColormap::updateInterpolationMode()
{
    // Flags 1, 1, 0 give CONSTANT, because the last band is not compared; flags 1, 0, 1 give
    // MIXED. With no bands the mode is left as it was.
    int const bands = _colors.size();
    for (int j = 0; j < bands; ++j) {
        InterpolationMode const bandMode = _colors[j].flag == 1 ? CONSTANT : LINEAR;
        if (j == 0)
            _interpolationMode = bandMode;
        else if (j < bands - 1 && bandMode != _interpolationMode)
            _interpolationMode = MIXED;
    }
}

void ZEVAColormap::setBuiltInGreyScale()
{
    _name = FIXED_NAME;
    _colorSetName = FIXED_NAME;
    _interpolationMode = LINEAR;
    _valueRange = RAW_VALUES;
    _lowSaturate = true;
    _highSaturate = true;
    _labelFormat = DEFAULT_LABEL_FORMAT;
    _units = DEFAULT_UNITS;
    // Colours and seams get the same count, so construct places one node per band; only 15 bands
    // count as in use, since 16 seams bound 15 intervals.
    _colors.resize(GREY_BANDS);
    _seams.resize(GREY_BANDS);
    for (int i = 0; i < GREY_BANDS; ++i) {
        int const lower = GREY_FIRST_LEVEL + GREY_LEVEL_STEP * i;
        int const upper = lower + GREY_LEVEL_STEP;
        _colors[i] = Point{ lower, lower, lower, upper, upper, upper, 0 };
        _seams[i] = GREY_SEAM_STEP * i;
    }
}

// Stretches the grey scale's seams over the data type's valid raw values, so that a scale missing
// from the colour file still spans the data.
void ZEVAColormap::spreadSeamsOverRawRange(ZEVADataType const& type)
{
    // For the grey scale's 16 seams, seam i becomes low + (high - low) * i / 15. For 0 to 1000,
    // seam 1 is about 66.7 and seam 15 is 1000.
    double const low = type.getMinAbsValue();
    double const high = type.getMaxAbsValue();
    int const last = _seams.size() - 1;
    for (int i = 0; i <= last; ++i)
        _seams[i] = low + (high - low) * i / last;
    _valueRange = RAW_VALUES;
    _units = type.getQuantityUnit();
}

void ZEVAColormap::changeValueRange(ZEVAColormap::ValueRange range, ZEVADataType const& type)
{
    if (range == _valueRange || _seams.isEmpty())
        return;
    for (double& seam : _seams) {
        // Display to raw goes through displayToAbsoluteValue. Raw to display first truncates the
        // seam to an unsigned raw value, so raw 12.7 is converted as 12.
        if (range == RAW_VALUES)
            seam = type.displayToAbsoluteValue(seam);
        else
            seam = type.absoluteToDisplayValue(toRawValue(seam));
    }
    _valueRange = range;
}

void ZEVAColormap::construct()
{
    // Each build replaces _map with a new function; a function already handed to a scalar bar
    // keeps the previous nodes.
    vtkSmartPointer<vtkColorTransferFunction> map = vtkSmartPointer<vtkColorTransferFunction>::New();
    map->SetColorSpaceToRGB();
    // Each node sits at a seam with its band's lower colour. Surplus seams or bands are dropped,
    // and the upper colours do not enter the map.
    int const nodes = std::min(_colors.size(), _seams.size());
    for (int i = 0; i < nodes; ++i) {
        Point const& band = _colors[i];
        // In MIXED mode the step shape is chosen band by band from the flag. For example, grey
        // nodes at 0 (level 31) and 16 (level 45) give about level 38 at value 8 when linear, and
        // level 31 up to 16 as a step.
        bool const step = _interpolationMode == CONSTANT || (_interpolationMode == MIXED && band.flag == 1);
        map->AddRGBPoint(_seams[i], band.lowerRed / 255.0, band.lowerGreen / 255.0, band.lowerBlue / 255.0,
                         step ? STEP_MIDPOINT : LINEAR_MIDPOINT, step ? STEP_SHARPNESS : LINEAR_SHARPNESS);
    }
    _map = map;
}

void ZEVAColormap::setPiecewiseLinear()
{
    // The mode is stored as well, so a copy that rebuilds its map from the fields keeps this
    // shape.
    _interpolationMode = LINEAR;
    setAllNodesShape(LINEAR_MIDPOINT, LINEAR_SHARPNESS);
}

void ZEVAColormap::setPiecewiseConstant()
{
    _interpolationMode = CONSTANT;
    setAllNodesShape(STEP_MIDPOINT, STEP_SHARPNESS);
}

// Node values are x, red, green, blue, midpoint and sharpness; only the last two change, so
// positions and colours are kept.
void ZEVAColormap::setAllNodesShape(double midpoint, double sharpness)
{
    if (!_map)
        return;
    int const nodes = _map->GetSize();
    for (int i = 0; i < nodes; ++i) {
        double node[6];
        _map->GetNodeValue(i, node);
        node[4] = midpoint;
        node[5] = sharpness;
        _map->SetNodeValue(i, node);
    }
}

QColor ZEVAColormap::getColor(double value) const
{
    if (!_map)
        return QColor(0, 0, 0);
    double rgb[3];
    _map->GetColor(value, rgb);
    // Channels truncate toward zero, so 0.5 gives 127, and are then clamped to 0-255.
    auto channel = [](double c) { return std::clamp(static_cast<int>(c * 255.0), 0, 255); };
    return QColor(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
}

vtkSmartPointer<vtkScalarBarActor> ZEVAColormap::makeBar(QString const& title, double x, double y, double width,
                                                         double height) const
{
    vtkSmartPointer<vtkTextProperty> titleProperty = vtkSmartPointer<vtkTextProperty>::New();
    titleProperty->SetBold(1);
    titleProperty->SetColor(0.0, 0.0, 0.0);
    titleProperty->SetFontSize(12);
    titleProperty->SetVerticalJustificationToBottom();

    vtkSmartPointer<vtkTextProperty> labelProperty = vtkSmartPointer<vtkTextProperty>::New();
    labelProperty->SetBold(0);
    labelProperty->SetShadow(0);
    labelProperty->SetColor(0.0, 0.0, 0.0);
    labelProperty->SetFontSize(8);
    labelProperty->SetFontFamilyToArial();

    vtkSmartPointer<vtkScalarBarActor> bar = vtkSmartPointer<vtkScalarBarActor>::New();
    bar->SetTitle(title.toUtf8().constData());
    bar->SetTitleTextProperty(titleProperty);
    bar->SetLabelTextProperty(labelProperty);
    bar->SetNumberOfLabels(getNSeamsInUse());
    bar->SetLabelFormat(_labelFormat.toUtf8().constData());
    bar->SetPosition(x, y);
    bar->SetWidth(width);
    bar->SetHeight(height);
    bar->SetLookupTable(_map);
    // A linear map is sampled in 2048 colours; other modes draw one colour per band in use.
    bar->SetMaximumNumberOfColors(getNRenderedColors());
    return bar;
}

vtkColorTransferFunction* ZEVAColormap::getMap() const
{
    return _map;
}

int ZEVAColormap::getNColorsInUse() const
{
    // Bands in use are the intervals between seams, capped by the band count and never negative:
    // 16 bands and 16 seams give 15, 5 bands and 10 seams give 5, and no seams give 0.
    return std::max(0, std::min(_colors.size(), _seams.size() - 1));
}

int ZEVAColormap::getNRenderedColors() const
{
    return _interpolationMode == LINEAR ? LINEAR_RENDERED_COLORS : getNColorsInUse();
}

int ZEVAColormap::getColorGroupIdForDataType(int rawType)
{
    // A negative raw type gives colour group 0 without opening the file.
    if (rawType < 0)
        return 0;
    std::unique_ptr<QSettings> file = openColorFile();
    file->beginGroup(DATAMAPPING_GROUP);
    file->beginReadArray(DATAMAPPING_ARRAY);
    // Entries are indexed by raw type. A missing entry reads as group 0 with no warning, since
    // intValue flags only non-integer text.
    file->setArrayIndex(rawType);
    bool ok = false;
    int const group = intValue(*file, DATA_INDEX_KEY, 0, &ok);
    file->endArray();
    file->endGroup();
    if (!ok)
        warnAboutFile(*file, QString("%1 entry %2 has no numeric %3; using 0.")
                                 .arg(DATAMAPPING_GROUP)
                                 .arg(rawType)
                                 .arg(DATA_INDEX_KEY));
    return group;
}

QString ZEVAColormap::getDataTypeLegendInfo(int rawType)
{
    if (rawType < 0)
        return QString();
    std::unique_ptr<QSettings> file = openColorFile();
    file->beginGroup(DATAMAPPING_GROUP);
    file->beginReadArray(DATAMAPPING_ARRAY);
    file->setArrayIndex(rawType);
    QString const legend = file->value(NAME_KEY).toString();
    file->endArray();
    file->endGroup();
    return legend;
}

QList<ZEVAColormap::ColorScaleListItem> ZEVAColormap::getScalesForDataType(int rawType)
{
    int const colorGroup = getColorGroupIdForDataType(rawType);
    std::unique_ptr<QSettings> file = openColorFile();
    QList<ColorScaleListItem> scales;
    // The scale number is read from up to three characters after "COLORSCALE ": "COLORSCALE 12"
    // gives 12, and a group with no digits there is warned about and skipped.
    int const numberStart = COLORSCALE_GROUP.size() + 1;
    int const numberDigits = 3;
    for (QString const& group : file->childGroups()) {
        if (!group.startsWith(COLORSCALE_GROUP))
            continue;
        bool ok = false;
        int const id = group.mid(numberStart, numberDigits).toInt(&ok);
        if (!ok) {
            warnAboutFile(*file, "group \"" + group + "\" has no scale number; ignored.");
            continue;
        }
        file->beginGroup(group);
        // A scale without data_index counts as data index 0, so it belongs to colour group 0.
        int const dataIndex = intValue(*file, DATA_INDEX_KEY, 0, &ok);
        QString const name = file->value(NAME_KEY).toString();
        file->endGroup();
        if (!ok)
            warnAboutFile(*file, "group \"" + group + "\" has no numeric " + DATA_INDEX_KEY + "; ignored.");
        else if (dataIndex == colorGroup)
            scales.append(ColorScaleListItem{ name, id });
    }
    return scales;
}

int ZEVAColormap::getColormapId(QString const& name, int rawType)
{
    QList<ColorScaleListItem> const scales = getScalesForDataType(rawType);
    for (ColorScaleListItem const& scale : scales)
        if (scale.name == name)
            return scale.id;
    ZEVALog::Instance()->logWarning("COLORMAP NOT FOUND: mapname " + name + ", type " + QString::number(rawType));
    // When no scale has the name, the first one listed for the type is used, or scale 1 when there
    // is none.
    return scales.isEmpty() ? 1 : scales.first().id;
}

void ZEVAColormap::setColorFilePath(QString const& path)
{
    ZEVAReadOnlySettingsFile::setExplicitPath(COLOR_FILE_NAME, path);
}
