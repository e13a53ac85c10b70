/*
 * Unit tests of ZEVAColormap against colour files written per test into a temporary directory.
 * ColorFile assembles the INI text: a DATAMAPPING table from raw types to colour groups,
 * COLORSCALE groups with seams and COLORSET groups with lower and upper band colours. The fixture
 * writes that text to a fresh file and points the class at it, and each test then builds maps and
 * checks loading, defaults, interpolation, lookup, display/raw conversion, listing and the grey
 * fallback. Further tests cover the colour bar, copying and concurrent construction. TearDown
 * clears the path again.
 */
#include "ZEVAColormap.h"

#include "TestEnvironment.h"
#include "TestLogCapture.h"
#include "ZEVADataType.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <vtkColorTransferFunction.h>
#include <vtkScalarBarActor.h>
#include <vtkTextProperty.h>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

// Raw data type codes used throughout; each is mapped to its colour group by the DATAMAPPING table
// a test writes.
int const REFLECTIVITY_8BIT = 2;
int const REFLECTIVITY_16BIT = 9;
int const RAIN_RATE = 13;
int const VELOCITY_16BIT = 10;

// One colour band: when lower equals upper the loaded band is flagged constant (flag 1); otherwise
// it is treated as linear.
struct Band
{
    QColor lower;
    QColor upper;
};

Band flat(int r, int g, int b)
{
    return Band{ QColor(r, g, b), QColor(r, g, b) };
}

Band ramp(QColor const& lower, QColor const& upper)
{
    return Band{ lower, upper };
}

// Writes colour files the way an operator writes them by hand.
class ColorFile
{
public:
    // Keyed by raw type, so mapping the same type twice keeps only the last group and legend.
    ColorFile& mapping(int rawType, int colorGroup, QString const& legend = QString())
    {
        _mappings[rawType] = qMakePair(colorGroup, legend);
        return *this;
    }

    // A blank line follows each group so the next header starts on its own line.
    ColorFile& group(QString const& name, QStringList const& lines)
    {
        _sections << "[" + name + "]" << lines << QString();
        return *this;
    }

    // Extra keys go before the seams, so a test can add or override scale settings such as
    // saturation, units or label format.
    ColorFile& scale(int id, QString const& name, int colorGroup, int colorSet, QVector<double> const& seams,
                     QStringList const& extraKeys = QStringList())
    {
        QStringList lines{ "name=" + name, QString("data_index=%1").arg(colorGroup),
                           QString("colorset_index=%1").arg(colorSet) };
        return group(QString("COLORSCALE %1").arg(id), lines + extraKeys + seamLines(seams));
    }

    ColorFile& colorSet(int id, QVector<Band> const& bands)
    {
        // Each set is named "set <id>", which is how the tests recognise which set a scale loaded.
        return group(QString("COLORSET %1").arg(id), QStringList{ QString("name=set %1").arg(id) } + bandLines(bands));
    }

    static QStringList seamLines(QVector<double> const& seams)
    {
        QStringList lines;
        for (int i = 0; i < seams.size(); ++i)
            lines << QString("points\\%1\\seam=%2").arg(i + 1).arg(seams[i], 0, 'g', 12);
        lines << QString("points\\size=%1").arg(seams.size());
        return lines;
    }

    static QStringList bandLines(QVector<Band> const& bands)
    {
        QStringList lines;
        for (int i = 0; i < bands.size(); ++i) {
            // Each band writes six keys, r, g and b for lower and then for upper, which tests that
            // channels are matched by name and not by position.
            for (auto part : { qMakePair(QString("lower"), bands[i].lower), qMakePair(QString("upper"), bands[i].upper) }) {
                lines << QString("points\\%1\\%2\\r=%3").arg(i + 1).arg(part.first).arg(part.second.red());
                lines << QString("points\\%1\\%2\\g=%3").arg(i + 1).arg(part.first).arg(part.second.green());
                lines << QString("points\\%1\\%2\\b=%3").arg(i + 1).arg(part.first).arg(part.second.blue());
            }
        }
        lines << QString("points\\size=%1").arg(bands.size());
        return lines;
    }

    QByteArray text() const
    {
        QStringList lines;
        if (!_mappings.isEmpty()) {
            lines << "[DATAMAPPING]";
            for (auto it = _mappings.begin(); it != _mappings.end(); ++it) {
                // The entry index is raw type + 1. Mappings for 2, 9 and 13 become data\3, data\10
                // and data\14.
                lines << QString("data\\%1\\data_index=%2").arg(it.key() + 1).arg(it.value().first);
                lines << QString("data\\%1\\name=%2").arg(it.key() + 1).arg(it.value().second);
            }
            // QMap keeps its keys sorted, so lastKey() is the highest raw type. In the example
            // size=14, and the types in between are entries without a data_index.
            lines << QString("data\\size=%1").arg(_mappings.lastKey() + 1) << QString();
        }
        return (lines + _sections).join('\n').toUtf8();
    }

private:
    QMap<int, QPair<int, QString>> _mappings;
    QStringList _sections;
};

// The colours of the five flat bands in colour set 7, in order, for comparing looked-up colours.
QColor const C0(10, 20, 30);
QColor const C1(40, 50, 60);
QColor const C2(70, 80, 90);
QColor const C3(100, 110, 120);
QColor const C4(130, 140, 150);

// Reflectivity (group 1) with a constant scale "Default" and a linear scale "Ramp"; rain rate
// (group 2) with a single scale.
ColorFile standardFile()
{
    ColorFile file;
    file.mapping(REFLECTIVITY_8BIT, 1, "Reflectivity").mapping(REFLECTIVITY_16BIT, 1, "Reflectivity")
        .mapping(RAIN_RATE, 2, "Rain")
        .scale(5, "Default", 1, 7, { -10, 0, 30, 75 },
               { "low_saturate=true", "hi_saturate=false", "label_format=4.1f", "data_units=dBZ" })
        .scale(6, "Ramp", 1, 8, { 0, 10, 20 })
        .scale(20, "Rain", 2, 7, { 0.1, 1, 10, 100 })
        .colorSet(7, { flat(10, 20, 30), flat(40, 50, 60), flat(70, 80, 90), flat(100, 110, 120),
                       flat(130, 140, 150) })
        .colorSet(8, { ramp(QColor(0, 0, 0), QColor(100, 50, 200)), ramp(QColor(100, 50, 200), QColor(254, 254, 254)),
                       flat(254, 254, 254) });
    return file;
}

class ZEVAColormapTest : public ::testing::Test
{
protected:
    void TearDown() override { ZEVAColormap::setColorFilePath(QString()); }

    void use(ColorFile const& file) { use(file.text()); }

    void use(QByteArray const& content)
    {
        // Each call gets a new numbered file, so several files written in one test never overwrite
        // each other. An ASSERT failure here returns only from this helper, not from the test.
        QString const path = _dir.filePath(QString("ZEVA3DColors-%1").arg(++_files));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        ZEVAColormap::setColorFilePath(path);
    }

    // The directory and every file written into it are deleted along with the fixture.
    QTemporaryDir _dir;
    int _files = 0;
};

void expectSeams(ZEVAColormap const& map, QVector<double> const& expected)
{
    ASSERT_EQ(map.getSeams().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(map.getSeams()[i], expected[i], 1e-9) << "seam " << i;
}

// Besides the values, the log lines show that loading names the scale id, then the scale and set
// sizes, and emits no warnings.
TEST_F(ZEVAColormapTest, LoadsScaleAndColorSetWithTheirLogLines)
{
    use(standardFile());
    TestLogCapture log;
    ZEVAColormap const map("Default", ZEVADataType(REFLECTIVITY_8BIT), ZEVAColormap::DISPLAY_VALUES);

    EXPECT_EQ(map.getName(), "Default");
    EXPECT_EQ(map.getColorSetName(), "set 7");
    EXPECT_TRUE(map.isLowSaturate());
    EXPECT_FALSE(map.isHighSaturate());
    // The file stores "4.1f"; the class adds the leading percent sign.
    EXPECT_EQ(map.getLabelFormat(), "%4.1f");
    EXPECT_EQ(map.getUnits(), "dBZ");
    EXPECT_EQ(map.getValueRange(), ZEVAColormap::DISPLAY_VALUES);
    EXPECT_EQ(map.getInterpolationMode(), ZEVAColormap::CONSTANT);
    expectSeams(map, { -10, 0, 30, 75 });

    // Channels land in their own fields although the file lists them as r, g, b per part.
    ASSERT_EQ(map.getNDefinedColors(), 5);
    ZEVAColormap::Point const band = map.getColors()[1];
    EXPECT_EQ(band.lowerRed, 40);
    EXPECT_EQ(band.lowerGreen, 50);
    EXPECT_EQ(band.lowerBlue, 60);
    EXPECT_EQ(band.upperBlue, 60);
    EXPECT_EQ(band.flag, 1);

    // Four seams and five bands: four nodes, the fifth band unused.
    EXPECT_EQ(map.getNDefinedSeams(), 4);
    // Four seams leave three bands between them. In constant mode three colours are rendered, and
    // the transfer function holds one node per seam.
    EXPECT_EQ(map.getNColorsInUse(), 3);
    EXPECT_EQ(map.getNSeamsInUse(), 4);
    EXPECT_EQ(map.getNRenderedColors(), 3);
    EXPECT_EQ(map.getMap()->GetSize(), 4);

    EXPECT_TRUE(log.hasLine("D: ZEVAColormap::load(scaleId==5) begin"));
    EXPECT_TRUE(log.hasLine("D:     color scale Default (4 seams)"));
    EXPECT_TRUE(log.hasLine("D:     color set set 7 (5 colors)"));
    EXPECT_TRUE(log.hasLine("D: ZEVAColormap::load(scaleId==5) end"));
    EXPECT_FALSE(log.anyLineContains("W: "));
}

TEST_F(ZEVAColormapTest, MissingKeysTakeTheirDefaults)
{
    // The scale has no name, no data_index, no colorset_index and no optional keys, and the band
    // has only lower/r, so every value checked below is a default.
    use(ColorFile()
            .mapping(REFLECTIVITY_8BIT, 0)
            .group("COLORSCALE 3", ColorFile::seamLines({ 0, 50 }))
            .group("COLORSET 1", QStringList{ "points\\1\\lower\\r=9", "points\\size=1" }));
    ZEVAColormap const map(3, ZEVADataType(REFLECTIVITY_8BIT), ZEVAColormap::DISPLAY_VALUES);

    EXPECT_EQ(map.getName(), "default");
    EXPECT_EQ(map.getColorSetName(), "default");
    EXPECT_FALSE(map.isLowSaturate());
    EXPECT_TRUE(map.isHighSaturate());
    EXPECT_EQ(map.getLabelFormat(), "%3.0f");
    EXPECT_EQ(map.getUnits(), "N/A");
    // The missing upper channel reads as 0, so lower and upper differ and the band counts as
    // linear (flag 0).
    ZEVAColormap::Point const band = map.getColors()[0];
    EXPECT_EQ(band.lowerRed, 9);
    EXPECT_EQ(band.upperRed, 0);
    EXPECT_EQ(band.flag, 0);
    EXPECT_EQ(map.getInterpolationMode(), ZEVAColormap::LINEAR);
}

TEST_F(ZEVAColormapTest, GroupNamesMayBeEscapedAsTheToolkitWritesThem)
{
    // "%20" is the escape QSettings writes for a space in a group name. "COLORSCALE%2012" must
    // still be read as scale 12 and "COLORSET%202" as set 2.
    use(QByteArray("[DATAMAPPING]\ndata\\3\\data_index=4\ndata\\size=3\n"
                   "[COLORSCALE%2012]\nname=Esc\ndata_index=4\ncolorset_index=2\n")
        + ColorFile::seamLines({ 0, 10 }).join('\n').toUtf8() + "\n[COLORSET%202]\n"
        + ColorFile::bandLines({ flat(1, 2, 3) }).join('\n').toUtf8() + "\n");
    QList<ZEVAColormap::ColorScaleListItem> const scales = ZEVAColormap::getScalesForDataType(REFLECTIVITY_8BIT);
    ASSERT_EQ(scales.size(), 1);
    EXPECT_EQ(scales[0].name, "Esc");
    EXPECT_EQ(scales[0].id, 12);
    // A default-constructed map can be reloaded from the current file by scale id.
    EXPECT_TRUE(ZEVAColormap().load(12));
}

struct ModeCase
{
    char const* description;
    QVector<Band> bands;
    ZEVAColormap::InterpolationMode mode;
};

TEST_F(ZEVAColormapTest, InterpolationModeFollowsTheBands)
{
    Band const lin = ramp(QColor(0, 0, 0), QColor(9, 9, 9));
    Band const con = flat(5, 5, 5);
    // With four seams only the first three bands span a range, so the band at the top seam never
    // changes the mode. A single band decides the mode by itself.
    ModeCase const cases[] = {
        { "all constant but the last", { con, con, con, lin }, ZEVAColormap::CONSTANT },
        { "linear with a constant band in the middle", { lin, con, lin, lin }, ZEVAColormap::MIXED },
        { "linear ending in a constant band", { lin, lin, lin, con }, ZEVAColormap::LINEAR },
        { "constant then linear", { con, lin, lin, lin }, ZEVAColormap::MIXED },
        { "single constant band", { con }, ZEVAColormap::CONSTANT },
        { "single linear band", { lin }, ZEVAColormap::LINEAR },
    };
    for (ModeCase const& c : cases) {
        // Colour group 0 and a default ZEVADataType, so the scale is loaded purely by id.
        use(ColorFile().scale(1, "m", 0, 1, { 0, 1, 2, 3 }).colorSet(1, c.bands));
        ZEVAColormap const map(1, ZEVADataType(), ZEVAColormap::DISPLAY_VALUES);
        EXPECT_EQ(map.getInterpolationMode(), c.mode) << c.description;
    }
}

TEST_F(ZEVAColormapTest, ConstantBandsKeepTheirColourUpToTheNextSeam)
{
    use(standardFile());
    ZEVAColormap const map("Default", ZEVADataType(REFLECTIVITY_8BIT), ZEVAColormap::DISPLAY_VALUES);
    // Each band covers [seam, next seam): 29.99 is still C1 and 30 is C2. Values below -10
    // saturate to C0 and values from 75 up take C3, so C4 is never shown.
    struct { double value; QColor color; } const cases[] = {
        { -40, C0 }, { -10, C0 }, { -0.01, C0 }, { 0, C1 }, { 15, C1 }, { 29.99, C1 },
        { 30, C2 }, { 74.99, C2 }, { 75, C3 }, { 200, C3 },
    };
    for (auto const& c : cases)
        EXPECT_EQ(map.getColor(c.value), c.color) << "value " << c.value;
}

TEST_F(ZEVAColormapTest, LinearBandsInterpolateBetweenLowerColours)
{
    use(standardFile());
    ZEVAColormap const map("Ramp", ZEVADataType(REFLECTIVITY_8BIT), ZEVAColormap::DISPLAY_VALUES);
    EXPECT_EQ(map.getInterpolationMode(), ZEVAColormap::LINEAR);
    EXPECT_EQ(map.getNRenderedColors(), 2048);
    EXPECT_EQ(map.getColor(0), QColor(0, 0, 0));
    // 5 is halfway between seams 0 and 10, so each channel is halfway from (0,0,0) to
    // (100,50,200).
    EXPECT_EQ(map.getColor(5), QColor(50, 25, 100));
    EXPECT_EQ(map.getColor(10), QColor(100, 50, 200));
    // Halfway from 100 to 254 is 177; a channel of 0.999 truncates to 254, not 255.
    EXPECT_EQ(map.getColor(15), QColor(177, 152, 227));
    EXPECT_EQ(map.getColor(20), QColor(254, 254, 254));
}

TEST_F(ZEVAColormapTest, TransferFunctionNodesFollowTheMode)
{
    Band const lin = ramp(QColor(0, 0, 0), QColor(200, 0, 0));
    // The second band is flat, so its node holds its colour up to the next seam while the other
    // bands ramp.
    use(ColorFile().scale(1, "mixed", 0, 1, { 0, 10, 20, 30 })
            .colorSet(1, { lin, flat(100, 0, 0), lin, lin }));
    ZEVAColormap map(1, ZEVADataType(), ZEVAColormap::DISPLAY_VALUES);
    ASSERT_EQ(map.getInterpolationMode(), ZEVAColormap::MIXED);
    EXPECT_EQ(map.getNRenderedColors(), 3);

    vtkColorTransferFunction* function = map.getMap();
    ASSERT_EQ(function->GetSize(), 4);
    double sharpness[4];
    for (int i = 0; i < 4; ++i) {
        double node[6];
        function->GetNodeValue(i, node);
        // Nodes sit at the seams 0, 10, 20 and 30.
        EXPECT_EQ(node[0], 10.0 * i);
        sharpness[i] = node[5];
    }
    // Sharpness 1 on the flat band's node makes the transfer function step there; sharpness 0
    // interpolates.
    EXPECT_EQ(sharpness[0], 0.0);
    EXPECT_EQ(sharpness[1], 1.0);
    EXPECT_EQ(sharpness[2], 0.0);
    // At 5 the value is halfway from node 0 (0,0,0) to node 1, whose colour is the flat band's
    // (100,0,0).
    EXPECT_EQ(map.getColor(5), QColor(50, 0, 0));   // linear from 0 to 100
    EXPECT_EQ(map.getColor(19), QColor(100, 0, 0)); // the constant band holds

    map.setPiecewiseConstant();
    EXPECT_EQ(map.getInterpolationMode(), ZEVAColormap::CONSTANT);
    // Forcing constant mode makes every node step, so 5 keeps node 0's black.
    EXPECT_EQ(map.getColor(5), QColor(0, 0, 0));
    map.setPiecewiseLinear();
    EXPECT_EQ(map.getInterpolationMode(), ZEVAColormap::LINEAR);
    // In linear mode even the formerly flat node ramps: 15 is halfway from (100,0,0) to node 2's
    // black, giving (50,0,0).
    EXPECT_EQ(map.getColor(15), QColor(50, 0, 0));
    EXPECT_EQ(map.getNRenderedColors(), 2048);
}

struct RangeCase
{
    int rawType;
    QVector<double> display;
    QVector<double> raw;
};

TEST_F(ZEVAColormapTest, SeamsConvertBetweenDisplayAndRawValues)
{
    use(standardFile());
    RangeCase const cases[] = {
        { REFLECTIVITY_8BIT, { -10, 0, 30, 75 }, { 44, 64, 124, 214 } },
        { REFLECTIVITY_16BIT, { -10, 0, 30, 75 }, { 31768, 32768, 35768, 40268 } },
        { RAIN_RATE, { 0.1, 1, 10, 100 }, {} },
    };
    for (RangeCase const& c : cases) {
        ZEVADataType const type(c.rawType);
        ZEVAColormap const display(c.rawType == RAIN_RATE ? "Rain" : "Default", type, ZEVAColormap::DISPLAY_VALUES);
        ZEVAColormap const raw(c.rawType == RAIN_RATE ? "Rain" : "Default", type, ZEVAColormap::RAW_VALUES);
        expectSeams(display, c.display);
        EXPECT_EQ(raw.getValueRange(), ZEVAColormap::RAW_VALUES);
        for (int i = 0; i < c.display.size(); ++i)
            EXPECT_EQ(raw.getSeams()[i], type.displayToAbsoluteValue(c.display[i])) << "type " << c.rawType;
        if (!c.raw.isEmpty())
            expectSeams(raw, c.raw);

        // Raw again changes nothing; back to display gives the file's values.
        ZEVAColormap const rawAgain(raw, type, ZEVAColormap::RAW_VALUES);
        expectSeams(rawAgain, raw.getSeams());
        ZEVAColormap const back(raw, type, ZEVAColormap::DISPLAY_VALUES);
        for (int i = 0; i < c.display.size(); ++i)
            EXPECT_NEAR(back.getSeams()[i], c.display[i], std::abs(c.display[i]) * 1e-3 + 1e-9) << "type " << c.rawType;
    }
}

TEST_F(ZEVAColormapTest, RawAndDisplayScalesColourEverySampleAlike)
{
    use(standardFile());
    for (int rawType : { REFLECTIVITY_8BIT, REFLECTIVITY_16BIT }) {
        ZEVADataType const type(rawType);
        ZEVAColormap const raw("Default", type, ZEVAColormap::RAW_VALUES);
        ZEVAColormap const display("Default", type, ZEVAColormap::DISPLAY_VALUES);
        // Every 8-bit sample is checked, but only every seventh 16-bit sample, to keep the run
        // short.
        unsigned int const step = rawType == REFLECTIVITY_8BIT ? 1 : 7;
        // A raw lookup on the sample must give exactly the same colour as a display lookup on its
        // converted value.
        for (unsigned int sample = type.getMinAbsValue(); sample <= type.getMaxAbsValue(); sample += step)
            ASSERT_EQ(raw.getColor(sample), display.getColor(type.absoluteToDisplayValue(sample)))
                << "type " << rawType << " sample " << sample;
    }
}

TEST_F(ZEVAColormapTest, UnknownNameWarnsAndFallsBackToTheTypesFirstScale)
{
    use(standardFile());
    TestLogCapture log;
    // Names are compared exactly.
    ZEVAColormap const reflectivity("default", ZEVADataType(REFLECTIVITY_8BIT), ZEVAColormap::DISPLAY_VALUES);
    EXPECT_TRUE(log.hasLine("W: COLORMAP NOT FOUND: mapname default, type 2"));
    EXPECT_EQ(reflectivity.getName(), ZEVAColormap::getScalesForDataType(REFLECTIVITY_8BIT).first().name);

    ZEVAColormap const rain("Default", ZEVADataType(RAIN_RATE), ZEVAColormap::DISPLAY_VALUES);
    EXPECT_TRUE(log.hasLine("W: COLORMAP NOT FOUND: mapname Default, type 13"));
    EXPECT_EQ(rain.getName(), "Rain");

    // A data type without scales takes scale 1, which this file lacks: the grey fallback.
    EXPECT_EQ(ZEVAColormap::getColormapId("Default", VELOCITY_16BIT), 1);
    EXPECT_TRUE(log.hasLine("W: COLORMAP NOT FOUND: mapname Default, type 10"));
}

TEST_F(ZEVAColormapTest, ListsTheScalesOfADataTypesColourGroup)
{
    // Malformed groups are added next to the good ones: no number, a non-numeric data_index and a
    // lower-case header.
    use(standardFile()
            .scale(1234, "Long", 1, 7, { 0, 1 })
            .group("COLORSCALEX", { "name=NoNumber", "data_index=1" })
            .group("COLORSCALE 77", { "name=Broken", "data_index=one" })
            .group("colorscale 8", { "name=LowerCase", "data_index=1" }));
    TestLogCapture log;
    QMap<int, QString> listed;
    for (ZEVAColormap::ColorScaleListItem const& item : ZEVAColormap::getScalesForDataType(REFLECTIVITY_16BIT))
        listed[item.id] = item.name;
    QMap<int, QString> const expected{ { 5, "Default" }, { 6, "Ramp" }, { 123, "Long" } };
    EXPECT_EQ(listed, expected);
    // A bad group is reported and skipped rather than aborting the listing; the lower-case group
    // is neither listed nor required to warn.
    EXPECT_TRUE(log.anyLineContains("\"COLORSCALEX\" has no scale number"));
    EXPECT_TRUE(log.anyLineContains("\"COLORSCALE 77\" has no numeric data_index"));

    EXPECT_EQ(ZEVAColormap::getColormapId("Ramp", REFLECTIVITY_8BIT), 6);
    EXPECT_EQ(ZEVAColormap::getScalesForDataType(RAIN_RATE).size(), 1);
    EXPECT_TRUE(ZEVAColormap::getScalesForDataType(VELOCITY_16BIT).isEmpty());
}

// An unmapped or negative raw type gives colour group 0 and an empty legend rather than an error.
TEST_F(ZEVAColormapTest, DataMappingGivesColourGroupAndLegend)
{
    use(standardFile());
    EXPECT_EQ(ZEVAColormap::getColorGroupIdForDataType(REFLECTIVITY_16BIT), 1);
    EXPECT_EQ(ZEVAColormap::getColorGroupIdForDataType(RAIN_RATE), 2);
    EXPECT_EQ(ZEVAColormap::getDataTypeLegendInfo(RAIN_RATE), "Rain");
    EXPECT_EQ(ZEVAColormap::getColorGroupIdForDataType(VELOCITY_16BIT), 0);
    EXPECT_EQ(ZEVAColormap::getDataTypeLegendInfo(VELOCITY_16BIT), "");
    EXPECT_EQ(ZEVAColormap::getColorGroupIdForDataType(-1), 0);
    EXPECT_EQ(ZEVAColormap::getDataTypeLegendInfo(-1), "");

    // The bad entry is stored as data\3 but reported as entry 2, the raw type it belongs to.
    use(QByteArray("[DATAMAPPING]\ndata\\3\\data_index=x\ndata\\size=3\n"));
    TestLogCapture log;
    EXPECT_EQ(ZEVAColormap::getColorGroupIdForDataType(REFLECTIVITY_8BIT), 0);
    EXPECT_TRUE(log.anyLineContains("DATAMAPPING entry 2 has no numeric data_index"));
}

struct BrokenCase
{
    char const* description;
    QByteArray content;
    char const* problem;
};

// Builds a file where raw type 2 maps to group 1, scale 1 "Default" uses set 1, and only the given
// scale and set lines vary.
QByteArray withScale(QStringList const& scaleLines, QStringList const& setLines)
{
    return ColorFile().mapping(REFLECTIVITY_8BIT, 1)
        .group("COLORSCALE 1", QStringList{ "name=Default", "data_index=1", "colorset_index=1" } + scaleLines)
        .group("COLORSET 1", setLines)
        .text();
}

TEST_F(ZEVAColormapTest, UnusableScalesBecomeGreySpreadOverTheDataRange)
{
    QStringList const goodSeams = ColorFile::seamLines({ 0, 10, 20 });
    QStringList const goodBands = ColorFile::bandLines({ flat(1, 2, 3), flat(4, 5, 6), flat(7, 8, 9) });
    // The buffer is filled from its index alone, so every run feeds the same bytes.
    QByteArray garbage(4096, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 7919 + 13) % 251);
    BrokenCase const cases[] = {
        { "missing scale group", ColorFile().group("COLORSET 1", goodBands).text(), "no group \"COLORSCALE 1\"" },
        { "missing colour set", withScale(goodSeams, {}), "no group \"COLORSET 1\"" },
        { "empty bands", withScale(goodSeams, { "name=x", "points\\size=0" }), "no color bands" },
        { "one seam", withScale(ColorFile::seamLines({ 5 }), goodBands), "fewer than two seams" },
        { "garbage seam", withScale({ "points\\1\\seam=abc", "points\\2\\seam=3", "points\\size=2" }, goodBands),
          "seam 1 is not a number" },
        { "infinite seam", withScale({ "points\\1\\seam=0", "points\\2\\seam=inf", "points\\size=2" }, goodBands),
          "seam 2 is not a number" },
        { "descending seams", withScale(ColorFile::seamLines({ 0, 20, 10 }), goodBands),
          "seam 3 is below the seam before it" },
        { "channel out of range", withScale(goodSeams, ColorFile::bandLines({ flat(1, 2, 3) }).replaceInStrings("=2", "=300")),
          "color band 1 has lower/g outside 0-255" },
        { "channel not a number", withScale(goodSeams, QStringList{ "points\\1\\lower\\b=blue", "points\\size=1" }),
          "color band 1 has lower/b outside 0-255" },
        { "colour set number not a number", withScale(QStringList{ "colorset_index=x" } + goodSeams, goodBands),
          "colorset_index is not a number" },
        { "huge array size", withScale({ "points\\size=2000000000" }, goodBands), "claims 2000000000 entries" },
        { "empty file", QByteArray(), "missing or empty" },
        { "binary garbage", garbage, "cannot be used" },
    };
    ZEVADataType const type(REFLECTIVITY_8BIT);
    for (BrokenCase const& c : cases) {
        // Each case gets its own file and its own log capture, so messages from earlier cases
        // cannot satisfy later ones.
        use(c.content);
        TestLogCapture log;
        ZEVAColormap const map("Default", type, ZEVAColormap::DISPLAY_VALUES);
        EXPECT_TRUE(log.anyLineContains(c.problem)) << c.description << ": " << log.lines().join('\n').toStdString();
        EXPECT_TRUE(log.anyLineContains("using the built-in grey scale")) << c.description;
        // Every failure ends in the same grey scale "Fixed". It keeps the data type's units and
        // spreads 16 seams from the lowest to the highest display value of the type.
        EXPECT_EQ(map.getName(), "Fixed") << c.description;
        EXPECT_EQ(map.getUnits(), "dBZ") << c.description;
        ASSERT_EQ(map.getNDefinedSeams(), 16) << c.description;
        EXPECT_DOUBLE_EQ(map.getSeams().first(), type.getMinDisplayValue()) << c.description;
        EXPECT_DOUBLE_EQ(map.getSeams().last(), type.getMaxDisplayValue()) << c.description;
        EXPECT_EQ(map.getMap()->GetSize(), 16) << c.description;
        EXPECT_EQ(map.getColor(type.getMinDisplayValue()), QColor(31, 31, 31)) << c.description;
        // The fallback must still be able to make a colour bar.
        EXPECT_NE(map.makeBar("t", 0, 0, 1, 1), nullptr) << c.description;
    }
}

TEST_F(ZEVAColormapTest, MissingColorFileGivesTheFallback)
{
    ZEVAColormap::setColorFilePath(_dir.filePath("does-not-exist"));
    TestLogCapture log;
    // In raw values the rain-rate fallback runs from 1 to 65534, and no scales are listed because
    // no file could be read.
    ZEVAColormap const map("Default", ZEVADataType(RAIN_RATE), ZEVAColormap::RAW_VALUES);
    EXPECT_TRUE(log.anyLineContains("missing or empty"));
    EXPECT_EQ(map.getSeams().first(), 1.0);
    EXPECT_EQ(map.getSeams().last(), 65534.0);
    EXPECT_TRUE(ZEVAColormap::getScalesForDataType(RAIN_RATE).isEmpty());
}

TEST_F(ZEVAColormapTest, LabelFormatMustBeOneNumberConversion)
{
    struct { char const* fileValue; char const* format; } const cases[] = {
        { "3.0f", "%3.0f" }, { "-6.2e", "%-6.2e" }, { "g", "%g" }, { "4.1f dBZ", "%4.1f dBZ" },
        { "s", "%3.0f" }, { "d", "%3.0f" }, { "3.0f%n", "%3.0f" }, { "f%s", "%3.0f" }, { "999.0f", "%3.0f" },
        { "", "%3.0f" },
    };
    for (auto const& c : cases) {
        use(ColorFile().scale(1, "x", 0, 1, { 0, 1 }, { QString("label_format=") + c.fileValue })
                .colorSet(1, { flat(0, 0, 0) }));
        ZEVAColormap const map(1, ZEVADataType(), ZEVAColormap::DISPLAY_VALUES);
        EXPECT_EQ(map.getLabelFormat(), c.format) << c.fileValue;
    }
}

TEST_F(ZEVAColormapTest, ColourBarShowsTheScale)
{
    use(standardFile());
    vtkSmartPointer<vtkScalarBarActor> bar;
    vtkColorTransferFunction* function = nullptr;
    {
        ZEVAColormap const map("Default", ZEVADataType(REFLECTIVITY_16BIT), ZEVAColormap::DISPLAY_VALUES);
        function = map.getMap();
        // The title carries a non-ASCII character in UTF-8 and must read back unchanged.
        bar = map.makeBar(QString::fromUtf8("dBZ \xc2\xb0"), 0.1, 0.05, 0.8, 0.95);
        EXPECT_EQ(QString::fromUtf8(bar->GetTitle()), QString::fromUtf8("dBZ \xc2\xb0"));
        // One label per seam, and as many bar colours as rendered colours: 3 for the constant
        // scale, 2048 for the linear "Ramp".
        EXPECT_EQ(bar->GetNumberOfLabels(), 4);
        EXPECT_STREQ(bar->GetLabelFormat(), "%4.1f");
        EXPECT_EQ(bar->GetMaximumNumberOfColors(), 3);
        double const* position = bar->GetPosition();
        EXPECT_DOUBLE_EQ(position[0], 0.1);
        EXPECT_DOUBLE_EQ(position[1], 0.05);
        EXPECT_DOUBLE_EQ(bar->GetWidth(), 0.8);
        EXPECT_DOUBLE_EQ(bar->GetHeight(), 0.95);
        EXPECT_EQ(bar->GetLookupTable(), function);

        vtkTextProperty* title = bar->GetTitleTextProperty();
        EXPECT_TRUE(title->GetBold());
        EXPECT_EQ(title->GetFontSize(), 12);
        EXPECT_EQ(title->GetVerticalJustification(), VTK_TEXT_BOTTOM);
        vtkTextProperty* labels = bar->GetLabelTextProperty();
        EXPECT_FALSE(labels->GetBold());
        EXPECT_FALSE(labels->GetShadow());
        EXPECT_EQ(labels->GetFontSize(), 8);
        EXPECT_EQ(labels->GetFontFamily(), VTK_ARIAL);
        double const* color = labels->GetColor();
        EXPECT_EQ(color[0] + color[1] + color[2], 0.0);

        ZEVAColormap const linear("Ramp", ZEVADataType(REFLECTIVITY_16BIT), ZEVAColormap::DISPLAY_VALUES);
        EXPECT_EQ(linear.makeBar("", 0, 0, 1, 1)->GetMaximumNumberOfColors(), 2048);
    }
    // The bar keeps the transfer function alive after the scale is gone.
    ASSERT_EQ(bar->GetLookupTable(), function);
    double rgb[3];
    function->GetColor(30.0, rgb);
    // 30 is the third seam of "Default", so the surviving function still returns C2.
    EXPECT_EQ(QColor::fromRgbF(rgb[0], rgb[1], rgb[2]), C2);
}

TEST_F(ZEVAColormapTest, BuiltInGreyScale)
{
    // A default-constructed map is the built-in grey scale: 16 raw seams 16 apart, linear,
    // saturating at both ends.
    ZEVAColormap const grey;
    EXPECT_EQ(grey.getName(), "Fixed");
    EXPECT_EQ(grey.getColorSetName(), "Fixed");
    EXPECT_EQ(grey.getValueRange(), ZEVAColormap::RAW_VALUES);
    EXPECT_EQ(grey.getInterpolationMode(), ZEVAColormap::LINEAR);
    EXPECT_TRUE(grey.isLowSaturate());
    EXPECT_TRUE(grey.isHighSaturate());
    EXPECT_EQ(grey.getLabelFormat(), "%3.0f");
    EXPECT_EQ(grey.getUnits(), "N/A");
    EXPECT_EQ(grey.getNDefinedColors(), 16);
    expectSeams(grey, { 0, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224, 240 });
    EXPECT_EQ(grey.getColors()[15].upperRed, 255);
    EXPECT_EQ(grey.getNColorsInUse(), 15);
    EXPECT_EQ(grey.getColor(0), QColor(31, 31, 31));
    // 8 is halfway between seams 0 and 16, so the grey lies between the first node's 31 and the
    // next node's value. Values above 240 stay at 241.
    EXPECT_EQ(grey.getColor(8), QColor(38, 38, 38));
    EXPECT_EQ(grey.getColor(240), QColor(241, 241, 241));
    EXPECT_EQ(grey.getColor(1000), QColor(241, 241, 241));
}

TEST_F(ZEVAColormapTest, CopiesOwnTheirTransferFunction)
{
    use(standardFile());
    ZEVAColormap const original("Default", ZEVADataType(REFLECTIVITY_8BIT), ZEVAColormap::RAW_VALUES);
    ZEVAColormap copy(original);
    // Copying or assigning gives the copy its own transfer function while seams and colours stay
    // equal.
    EXPECT_NE(copy.getMap(), original.getMap());
    EXPECT_EQ(copy.getSeams(), original.getSeams());
    EXPECT_EQ(copy.getColor(124), original.getColor(124));

    ZEVAColormap assigned;
    assigned = original;
    EXPECT_NE(assigned.getMap(), original.getMap());
    EXPECT_EQ(assigned.getName(), "Default");
    EXPECT_EQ(assigned.getColor(124), C2);

    vtkColorTransferFunction* before = assigned.getMap();
    ZEVAColormap& self = assigned;
    // Assigning a map to itself keeps its current transfer function.
    assigned = self;
    EXPECT_EQ(assigned.getMap(), before);
}

TEST_F(ZEVAColormapTest, ScalesBuildOnSeveralThreadsAtOnce)
{
    use(standardFile());
    // The reference is built before any thread starts, and each thread only increments its own
    // slot in mismatches, so the threads share no writes.
    ZEVAColormap const reference("Ramp", ZEVADataType(REFLECTIVITY_16BIT), ZEVAColormap::RAW_VALUES);
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                ZEVAColormap const map("Ramp", ZEVADataType(REFLECTIVITY_16BIT), ZEVAColormap::RAW_VALUES);
                if (map.getSeams() != reference.getSeams() || map.getColor(33000) != reference.getColor(33000))
                    ++mismatches[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

} // namespace
