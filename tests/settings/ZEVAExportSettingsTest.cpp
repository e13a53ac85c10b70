/*
 * Tests of ZEVAExportSettings against the settings file provided by the SettingsTest fixture. They
 * cover the defaults when the file has no export group and a save and load round trip. They also
 * cover how an unrecognised stored format name is handled, how setPath turns a file path into an
 * absolute directory, and the static tables of format names, extensions and image size presets.
 */
#include "ZEVAExportSettings.h"

#include "SettingsTestSupport.h"

namespace {

// An empty subclass gives the suite its own name while reusing SettingsTest's setup.
class ZEVAExportSettingsTest : public SettingsTest
{
};

TEST_F(ZEVAExportSettingsTest, MissingGroupGivesDefaults)
{
    ZEVAExportSettings settings;
    EXPECT_TRUE(settings.hasColorBar());
    EXPECT_TRUE(settings.hasLegend());
    EXPECT_TRUE(settings.hasCompass());
    EXPECT_EQ(settings.getHeight(), 0);
    EXPECT_EQ(settings.getWidth(), 0);
    EXPECT_EQ(settings.getOutputFormat(), ZEVAExportSettings::TIFF);
    EXPECT_EQ(settings.getPath(), ".");
}

TEST_F(ZEVAExportSettingsTest, RoundTripThroughTheFile)
{
    ZEVAExportSettings settings;
    settings.setColorBar(false);
    settings.setCompass(false);
    settings.setWidth(1900);
    settings.setHeight(1200);
    settings.setOutputFormat(ZEVAExportSettings::JPEG);
    // setPath is given a file path but keeps only its directory, as the later getPath checks show.
    settings.setPath(path("pics/scan.png"));
    ASSERT_TRUE(settings.save());
    // The format is stored by name, not by enum value.
    EXPECT_TRUE(readSettingsFile().contains("outputformat=JPEG"));

    ZEVAExportSettings loaded;
    EXPECT_FALSE(loaded.hasColorBar());
    EXPECT_TRUE(loaded.hasLegend());
    EXPECT_FALSE(loaded.hasCompass());
    EXPECT_EQ(loaded.getWidth(), 1900);
    EXPECT_EQ(loaded.getHeight(), 1200);
    EXPECT_EQ(loaded.getOutputFormat(), ZEVAExportSettings::JPEG);
    EXPECT_EQ(loaded.getPath(), path("pics"));

    // reset restores the flags, size and format defaults but leaves the path as loaded.
    loaded.reset();
    EXPECT_TRUE(loaded.hasColorBar());
    EXPECT_EQ(loaded.getWidth(), 0);
    EXPECT_EQ(loaded.getOutputFormat(), ZEVAExportSettings::TIFF);
    EXPECT_EQ(loaded.getPath(), path("pics"));
}

TEST_F(ZEVAExportSettingsTest, UnrecognisedFormatName)
{
    // Format names match case-sensitively, so "tiff" loads as UNKNOWN_FORMAT. The instance's
    // getOutputFormatString still reports "TIFF", while the extension is ".".
    writeSettingsFile("[EXPORT]\noutputformat=tiff\n");
    ZEVAExportSettings settings;
    EXPECT_EQ(settings.getOutputFormat(), ZEVAExportSettings::UNKNOWN_FORMAT);
    EXPECT_EQ(settings.getOutputFormatString(), "TIFF");
    EXPECT_EQ(settings.getOutputFileExtension(), ".");
    ASSERT_TRUE(settings.save());
    // Saving an unknown format writes an empty name, and a fresh load of that file stays unknown.
    EXPECT_TRUE(readSettingsFile().contains("outputformat=\n"));
    EXPECT_EQ(ZEVAExportSettings().getOutputFormat(), ZEVAExportSettings::UNKNOWN_FORMAT);
}

TEST_F(ZEVAExportSettingsTest, SetPathOfRelativeFileIsAbsolute)
{
    ZEVAExportSettings settings;
    settings.setPath("/data/pics/scan.png");
    EXPECT_EQ(settings.getPath(), "/data/pics");
    settings.setPath("shots/scan.png");
    // A relative file path is resolved against the process's current directory.
    EXPECT_EQ(settings.getPath(), QDir::currentPath() + "/shots");
}

TEST_F(ZEVAExportSettingsTest, FormatNamesAndExtensions)
{
    struct Case {
        int format;
        char const* name;
        char const* extension;
    };
    // Values outside 0 to 2, including 3, 7 and -1, map to an empty name and the bare extension
    // "."; JPEG uses ".jpg".
    const Case cases[] = { { 0, "TIFF", ".tiff" }, { 1, "PNG", ".png" }, { 2, "JPEG", ".jpg" },
                           { 3, "", "." },         { 7, "", "." },       { -1, "", "." } };
    for (Case const& test : cases) {
        SCOPED_TRACE(test.format);
        auto format = static_cast<ZEVAExportSettings::OutputFormat>(test.format);
        EXPECT_EQ(ZEVAExportSettings::getOutputFormatString(format), test.name);
        EXPECT_EQ(ZEVAExportSettings::getOutputFileExtension(format), test.extension);
    }
    EXPECT_EQ(ZEVAExportSettings::getOutputFormatFromString("PNG"), ZEVAExportSettings::PNG);
    // Lookup by name is case-sensitive, the same as when loading.
    EXPECT_EQ(ZEVAExportSettings::getOutputFormatFromString("png"), ZEVAExportSettings::UNKNOWN_FORMAT);
    EXPECT_EQ(ZEVAExportSettings::getSupportedOutputFormats(), QStringList({ "TIFF", "PNG", "JPEG" }));
    EXPECT_EQ(ZEVAExportSettings::getImageSizePresets(),
              QStringList({ "1024x768", "1280x768", "1600x1200", "1900x1200" }));
}

} // namespace
