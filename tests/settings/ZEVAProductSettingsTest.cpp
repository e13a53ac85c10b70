/*
 * Tests ZEVAProductSettings: loading a product/configuration group from the settings file, filling
 * in defaults from a ZEVADataType when the group or some keys are missing, writing the group back,
 * and comparing two objects with hasChanged. Each test runs under SettingsTest, which points
 * QSettings at a per-test file. writeSettingsFile seeds that file before a load, and
 * readSettingsFile inspects it after a save. With a data type, the defaults follow its display
 * range. Without one, reset(nullptr) falls back to -9999 and 9999.
 */
#include "ZEVAProductSettings.h"

#include "ZEVADataType.h"

#include "SettingsTestSupport.h"

#include <limits>

namespace {

// Codes passed to the ZEVADataType constructor. The -31.5 and 66.5 values expected for the first
// one follow from the display range that type reports.
const int REFLECTIVITY_8BIT = 2;
const int RAIN_RATE_16BIT = 13;

class ZEVAProductSettingsTest : public SettingsTest
{
protected:
    // Gives hasChanged cases a known starting point: the no-quantity defaults from reset(nullptr),
    // with only the rendering type and colour map changed.
    static ZEVAProductSettings::Ptr makeSettings(int renderingType, QString const& colorMap)
    {
        ZEVAProductSettings::Ptr settings(new ZEVAProductSettings());
        // Runs before the setters, so the two values set afterwards are the only departures from
        // the defaults that ResetWithoutQuantity checks.
        settings->reset(nullptr);
        settings->setRenderingType(renderingType);
        settings->setColorMap(colorMap);
        return settings;
    }
};

// Loading a group that is absent fails, yet it still writes a generated default group. A second
// object loading the same group then succeeds and reads back what the first one wrote.
TEST_F(ZEVAProductSettingsTest, MissingGroupIsMadeFromTheQuantityAndWritten)
{
    ZEVADataType reflectivity(REFLECTIVITY_8BIT);
    TestLogCapture log;
    ZEVAProductSettings made;
    // Returns false because the group was missing, even though defaults were generated and saved.
    EXPECT_FALSE(made.load("CAPPI", "Z", reflectivity));
    EXPECT_TRUE(log.hasLine("D: ZEVAProductSettings::load(): Group not found: PRODUCT CAPPI Z"));
    EXPECT_TRUE(log.hasLine("D: -> Generating new default rendering settings."));

    // Surfaces are stored as an array: each entry is surface\<n>\..., and surface\size holds the
    // count.
    QString file = readSettingsFile();
    EXPECT_TRUE(file.contains("[PRODUCT%20CAPPI%20Z]")) << file.toStdString();
    EXPECT_TRUE(file.contains("rendering=surface\n"));
    EXPECT_TRUE(file.contains("colormap=Default\n"));
    // The single default surface sits at the same value as volumevaluelow (-31.5), with opacity
    // 100.
    EXPECT_TRUE(file.contains("surface\\1\\isovalue=-31.5\nsurface\\1\\opacity=100\nsurface\\size=1\n"));
    EXPECT_TRUE(file.contains("volumevaluelow=-31.5\n"));
    EXPECT_TRUE(file.contains("volumevaluehigh=66.5\n"));
    EXPECT_TRUE(file.contains("volumeopacitylow=1\n"));
    EXPECT_TRUE(file.contains("volumeopacityhigh=100\n"));

    // A fresh object shows that the defaults came through the file and were not only held in
    // memory.
    ZEVAProductSettings loaded;
    EXPECT_TRUE(loaded.load("CAPPI", "Z", reflectivity));
    EXPECT_EQ(loaded.getProduct(), "CAPPI");
    EXPECT_EQ(loaded.getConfiguration(), "Z");
    EXPECT_EQ(loaded.getRenderingType(), ZEVAProductSettings::SURFACE);
    EXPECT_EQ(loaded.getColorMap(), "Default");
    EXPECT_EQ(loaded.getSurfacePars(), ZEVAProductSettings::SurfaceParContainer({ { -31.5, 100 } }));
    EXPECT_EQ(loaded.getVolumeValueLow(), -31.5);
    EXPECT_EQ(loaded.getVolumeOpacityLow(), 1.0);
    EXPECT_EQ(loaded.getVolumeValueHigh(), 66.5);
    EXPECT_EQ(loaded.getVolumeOpacityHigh(), 100.0);
}

// Keys missing from an existing group take the data type's defaults instead of failing the load:
// colour map "Default", volume low at the minimum display value, and volume high at 0.7 times the
// maximum.
TEST_F(ZEVAProductSettingsTest, MissingKeysTakeTheQuantityDefaults)
{
    // surface\size is 2 but only entry 2 is present. Entry 1 is therefore filled with (low, 100),
    // and entry 2 keeps isovalue 12 with the default opacity of 100.
    writeSettingsFile("[PRODUCT%20CAPPI%20R]\nrendering=volume\nsurface\\size=2\nsurface\\2\\isovalue=12\n");
    ZEVADataType rainRate(RAIN_RATE_16BIT);
    // The three-argument constructor loads the group at once.
    ZEVAProductSettings settings("CAPPI", "R", rainRate);
    EXPECT_EQ(settings.getRenderingType(), ZEVAProductSettings::VOLUME);
    EXPECT_EQ(settings.getColorMap(), "Default");
    double low = rainRate.getMinDisplayValue();
    EXPECT_EQ(settings.getSurfacePars(), ZEVAProductSettings::SurfaceParContainer({ { low, 100 }, { 12.0, 100 } }));
    EXPECT_EQ(settings.getVolumeValueLow(), low);
    // The high default is a product (0.7 × max), so it is compared with a floating-point
    // tolerance.
    EXPECT_DOUBLE_EQ(settings.getVolumeValueHigh(), 0.7 * rainRate.getMaxDisplayValue());
}

// Reading stops after four surfaces whatever surface\size says, but saving writes every entry the
// container holds.
TEST_F(ZEVAProductSettingsTest, OnlyFourSurfacesAreRead)
{
    QString text = "[PRODUCT%20CAPPI%20Z]\nrendering=surface\nsurface\\size=6\n";
    // Entry i gets isovalue 10·i and opacity 5·i, so the four entries read are (10,5), (20,10),
    // (30,15) and (40,20).
    for (int i = 1; i <= 6; ++i)
        text += QString("surface\\%1\\isovalue=%2\nsurface\\%1\\opacity=%3\n").arg(i).arg(i * 10).arg(i * 5);
    writeSettingsFile(text);

    ZEVAProductSettings settings("CAPPI", "Z", ZEVADataType(REFLECTIVITY_8BIT));
    EXPECT_EQ(settings.getSurfacePars(),
              ZEVAProductSettings::SurfaceParContainer({ { 10, 5 }, { 20, 10 }, { 30, 15 }, { 40, 20 } }));
    ASSERT_TRUE(settings.save());
    // After the save the count is 4 and entries 5 and 6 are gone, so save replaces the whole
    // surface array.
    EXPECT_TRUE(readSettingsFile().contains("surface\\size=4\n"));
    EXPECT_FALSE(readSettingsFile().contains("surface\\5\\"));

    // Saving writes every entry, however many.
    ZEVAProductSettings::SurfaceParContainer five = { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 }, { 5, 5 } };
    settings.setSurfacePars(five);
    ASSERT_TRUE(settings.save());
    EXPECT_TRUE(readSettingsFile().contains("surface\\5\\isovalue=5\n"));
    EXPECT_TRUE(readSettingsFile().contains("surface\\size=5\n"));
}

// A rendering name that matches no known one (here only the case differs) is kept as -1 and saved
// as "unknown", while the group's other keys still load.
TEST_F(ZEVAProductSettingsTest, UnknownRenderingTypeSurvivesAsUnknown)
{
    writeSettingsFile("[PRODUCT%20CAPPI%20Z]\nrendering=Surface\ncolormap=Rain\n");
    ZEVAProductSettings settings;
    // Returns true because the group exists, even though one value was not recognised.
    EXPECT_TRUE(settings.load("CAPPI", "Z", ZEVADataType(REFLECTIVITY_8BIT)));
    EXPECT_EQ(settings.getRenderingType(), -1);
    EXPECT_EQ(settings.renderingTypeToString(), "unknown");
    ASSERT_TRUE(settings.save());
    EXPECT_TRUE(readSettingsFile().contains("rendering=unknown\n"));

    // "unknown" maps back to -1 on reload, so the value stays the same over save/load cycles.
    ZEVAProductSettings reloaded("CAPPI", "Z", ZEVADataType(REFLECTIVITY_8BIT));
    EXPECT_EQ(reloaded.getRenderingType(), -1);
    EXPECT_EQ(reloaded.getColorMap(), "Rain");
}

// 0 maps to "volume" and 1 to "surface". Any other value, above or below, maps to "unknown".
TEST_F(ZEVAProductSettingsTest, RenderingTypeNames)
{
    ZEVAProductSettings settings;
    const std::pair<int, char const*> cases[] = { { 0, "volume" }, { 1, "surface" }, { 7, "unknown" }, { -1, "unknown" } };
    for (auto const& test : cases) {
        settings.setRenderingType(test.first);
        EXPECT_EQ(settings.renderingTypeToString(), test.second) << test.first;
    }
}

// reset(nullptr) keeps the product and configuration but replaces every rendering field. Without a
// data type the range is -9999 to 9999, and the single surface sits at -9999 with opacity 100.
TEST_F(ZEVAProductSettingsTest, ResetWithoutQuantity)
{
    ZEVAProductSettings settings;
    settings.setProduct("CAPPI");
    settings.setConfiguration("V");
    settings.setRenderingType(ZEVAProductSettings::VOLUME);
    settings.setColorMap("Velocity");
    settings.reset(nullptr);
    EXPECT_EQ(settings.getProduct(), "CAPPI");
    EXPECT_EQ(settings.getConfiguration(), "V");
    EXPECT_EQ(settings.getRenderingType(), ZEVAProductSettings::SURFACE);
    EXPECT_EQ(settings.getColorMap(), "Default");
    EXPECT_EQ(settings.getSurfacePars(), ZEVAProductSettings::SurfaceParContainer({ { -9999.0, 100 } }));
    EXPECT_EQ(settings.getVolumeValueLow(), -9999.0);
    EXPECT_EQ(settings.getVolumeOpacityLow(), 1.0);
    EXPECT_EQ(settings.getVolumeValueHigh(), 9999.0);
    EXPECT_EQ(settings.getVolumeOpacityHigh(), 100.0);
}

// hasChanged compares only what the newer rendering type uses. When reasons are asked for, they
// are listed as rendering type, isosurface parameters, then colour map, as the combined case
// shows.
TEST_F(ZEVAProductSettingsTest, HasChangedReasonsInOrder)
{
    using Change = std::function<void(ZEVAProductSettings&)>;
    struct Case {
        char const* name;
        int olderType;
        Change change;
        QStringList reasons;
    };
    // Volume fields count only under volume rendering, and surfaces only under surface rendering.
    // A NaN volume value still counts as a change.
    const Case cases[] = {
        { "same", ZEVAProductSettings::SURFACE, [](ZEVAProductSettings&) {}, {} },
        { "volume values under surface rendering", ZEVAProductSettings::SURFACE,
          [](ZEVAProductSettings& s) { s.setVolumeValueHigh(10); }, {} },
        { "volume values under volume rendering", ZEVAProductSettings::VOLUME,
          [](ZEVAProductSettings& s) { s.setVolumeOpacityLow(5); }, { "- Volume parameters changed" } },
        { "NaN volume value", ZEVAProductSettings::VOLUME,
          [](ZEVAProductSettings& s) { s.setVolumeValueLow(std::numeric_limits<double>::quiet_NaN()); },
          { "- Volume parameters changed" } },
        { "surfaces under volume rendering", ZEVAProductSettings::VOLUME,
          [](ZEVAProductSettings& s) { s.setSurfacePars({ { 5, 50 } }); }, {} },
        { "to surface with new surfaces and colour map", ZEVAProductSettings::VOLUME,
          [](ZEVAProductSettings& s) {
              // After a switch to surface rendering, surfaces and colour map are still compared.
              // Each difference adds its own reason after the type change, and the colour map
              // reason shows "old -> new".
              s.setRenderingType(ZEVAProductSettings::SURFACE);
              s.setSurfacePars({ { 20, 60 }, { 40, 100 } });
              s.setColorMap("Hail");
          },
          { "- Changed to surface rendering", "- Isosurface parameters changed", "- Color map: Default -> Hail" } },
        { "to volume", ZEVAProductSettings::SURFACE,
          [](ZEVAProductSettings& s) { s.setRenderingType(ZEVAProductSettings::VOLUME); },
          { "- Changed to volume rendering" } },
        { "surface opacity", ZEVAProductSettings::SURFACE,
          [](ZEVAProductSettings& s) { s.setSurfacePars({ { -9999.0, 99 } }); },
          { "- Isosurface parameters changed" } },
    };
    for (Case const& test : cases) {
        SCOPED_TRACE(test.name);
        ZEVAProductSettings::Ptr older = makeSettings(test.olderType, "Default");
        // The copy starts equal to older, so the case's change is the only difference.
        ZEVAProductSettings::Ptr newer(new ZEVAProductSettings(*older));
        test.change(*newer);
        QStringList reasons;
        // Called with a reason list and again with nullptr, to show the boolean result does not
        // depend on collecting reasons.
        EXPECT_EQ(older->hasChanged(newer, &reasons), !test.reasons.isEmpty());
        EXPECT_EQ(reasons, test.reasons);
        EXPECT_EQ(older->hasChanged(newer, nullptr), !test.reasons.isEmpty());
    }
}

} // namespace
