/*
 * Tests how ZEVABackgroundSettings finds the background service account and keeps that account's
 * settings. The account comes from a BG_USER line in a service configuration named zevavolumerd.
 * The sysconfig directory is taken before the default one, and zeva3d with a warning is the
 * fallback; the settings file then lies under that account's home. Each test writes these files
 * through the fixture, builds a fresh ZEVABackgroundSettings, which reads the file when
 * constructed, and checks getters, status() codes or the text written by save(). Cases run under
 * FakeTranslator show that keywords reach the file untranslated and come back translated.
 */
#include "ZEVABackgroundSettings.h"

#include "ZEVAExportSettings.h"

#include "SettingsTestSupport.h"

#include <QFile>

#include <unistd.h>

namespace {

// Fixture whose helpers work on the two files these tests touch: the service configuration that
// names the background account, and the background settings file in that account's home.
class ZEVABackgroundSettingsTest : public SettingsTest
{
protected:
    // The base setup runs first. zeva3d is the account the tests expect as the fallback background
    // user, and radar is the one the service configurations name.
    void SetUp() override
    {
        SettingsTest::SetUp();
        addUsers({ "operator", "zeva3d", "radar" });
    }

    void writeServiceConfiguration(QString const& directory, QString const& text) const
    {
        // Writes a file named zevavolumerd into the given subdirectory of the test area; the tests
        // use "default" and "sysconfig". A failed ASSERT inside this helper only leaves the
        // helper, so the calling test carries on.
        ASSERT_TRUE(TestEnvironment::writeTextFile(path(directory + "/zevavolumerd"), text));
    }

    // Path of the fallback account zeva3d's file, so it is the right file only while no service
    // configuration names another account, as in every test that uses it.
    QString backgroundFile() const { return homeOf("zeva3d") + "/.config/Morvane/zevavolumerd.conf"; }
    QString readBackgroundFile() const { return TestEnvironment::readTextFile(backgroundFile()); }
    void writeBackgroundFile(QString const& text) const
    {
        ASSERT_TRUE(TestEnvironment::writeTextFile(backgroundFile(), text));
    }
};

TEST_F(ZEVABackgroundSettingsTest, BackgroundAccountFromTheServiceConfiguration)
{
    // text is the service configuration, null for no file; user is the expected account; warned
    // tells whether the fallback warning must be logged.
    struct Case {
        char const* text;
        char const* user;
        bool warned;
    };
    // Expected: an empty BG_USER value falls back like a missing file, and quotes stay part of the
    // name. The first BG_USER= in the file counts even after a '#', so alice wins over bob.
    const Case cases[] = {
        { nullptr, "zeva3d", true },
        { "", "zeva3d", true },
        { "BG_USER=\nOTHER=1\n", "zeva3d", true },
        { "# service account\nBG_USER=radar\n", "radar", false },
        { "BG_USER=\"radar\"\n", "\"radar\"", false },
        { "#BG_USER=alice\nBG_USER=bob\n", "alice", false },
    };
    for (Case const& test : cases) {
        SCOPED_TRACE(test.text ? test.text : "no file");
        // Each case starts without the file, so the null case really has none and no earlier
        // case's text leaks in.
        QFile::remove(path("default/zevavolumerd"));
        if (test.text)
            writeServiceConfiguration("default", test.text);
        // A new capture per case, so a warning logged by an earlier case is not counted.
        TestLogCapture log;
        EXPECT_EQ(ZEVABackgroundSettings::getBgUsername(), test.user);
        EXPECT_EQ(log.anyLineContains("W: Background user not configured - using default for background username: "
                                      "zeva3d"),
                  test.warned);
    }
}

TEST_F(ZEVABackgroundSettingsTest, SysconfigIsPreferredOverDefault)
{
    // With both files present the sysconfig one decides, and every derived path below follows that
    // account's home.
    writeServiceConfiguration("default", "BG_USER=zeva3d\n");
    writeServiceConfiguration("sysconfig", "BG_USER=radar\n");
    EXPECT_EQ(ZEVABackgroundSettings::getBgUsername(), "radar");
    EXPECT_EQ(ZEVABackgroundSettings::getBgHomeDirectory(), homeOf("radar"));
    EXPECT_EQ(ZEVABackgroundSettings::getBgSettingsDirectory(), homeOf("radar") + "/.config/Morvane");
    EXPECT_EQ(ZEVABackgroundSettings::getBgSettingsFileName(),
              homeOf("radar") + "/.config/Morvane/zevavolumerd.conf");
}

TEST_F(ZEVABackgroundSettingsTest, ShippedServiceConfigurationNamesTheDefaultAccount)
{
    // The configuration shipped in the source tree must hold exactly one BG_USER and give zeva3d
    // without any warning, so installing it gives the same account as the fallback.
    QString shipped = TestEnvironment::readTextFile(ZEVA_SOURCE_DIR "/data/zevavolumerd.default");
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_EQ(shipped.count("BG_USER="), 1);
    writeServiceConfiguration("default", shipped);
    TestLogCapture log;
    EXPECT_EQ(ZEVABackgroundSettings::getBgUsername(), "zeva3d");
    EXPECT_FALSE(log.anyLineContains("W: "));
}

TEST_F(ZEVABackgroundSettingsTest, MissingFileGivesDefaults)
{
    // Constructing without a file yields the defaults below and, as the last check shows, does not
    // create the file.
    ZEVABackgroundSettings settings;
    EXPECT_EQ(settings.getSettingsFileName(), backgroundFile());
    EXPECT_FALSE(settings.isActivated());
    EXPECT_EQ(settings.getDirectory(), ".");
    EXPECT_EQ(settings.getOutputFormat(), ZEVAExportSettings::TIFF);
    EXPECT_EQ(settings.getViewAngleName(), "Default");
    EXPECT_EQ(settings.getDisplayStateName(), "Default");
    EXPECT_EQ(settings.getHeight(), 1200);
    EXPECT_EQ(settings.getWidth(), 1600);
    for (QString const& configuration : ZEVABackgroundSettings::getAllConfigurations())
        EXPECT_EQ(settings.get2DProduct(configuration), "SRI");
    // A configuration not listed by getAllConfigurations gives an empty product rather than SRI.
    EXPECT_EQ(settings.get2DProduct("X"), "");
    EXPECT_FALSE(QFile::exists(backgroundFile()));
}

TEST_F(ZEVABackgroundSettingsTest, RoundTripThroughTheFile)
{
    ZEVABackgroundSettings settings;
    // Every field is moved off its default, so the second object can only pass by reading the
    // saved file.
    settings.setActivated(true);
    settings.setDirectory("/srv/images");
    settings.setOutputFormat(ZEVAExportSettings::PNG);
    settings.setViewAngleName("North");
    settings.setDisplayStateName("No terrain");
    settings.setWidth(1024);
    settings.setHeight(768);
    settings.set2DProduct("W", "MAX");
    settings.set2DProduct("R", "PPI");
    ASSERT_TRUE(settings.save());

    // A new object reads the saved file on construction; Z and V were never set and keep SRI.
    ZEVABackgroundSettings loaded;
    EXPECT_TRUE(loaded.isActivated());
    EXPECT_EQ(loaded.getDirectory(), "/srv/images");
    EXPECT_EQ(loaded.getOutputFormat(), ZEVAExportSettings::PNG);
    EXPECT_EQ(loaded.getOutputFileExtension(), ".png");
    EXPECT_EQ(loaded.getViewAngleName(), "North");
    EXPECT_EQ(loaded.getDisplayStateName(), "No terrain");
    EXPECT_EQ(loaded.getWidth(), 1024);
    EXPECT_EQ(loaded.getHeight(), 768);
    EXPECT_EQ(loaded.get2DProduct("Z"), "SRI");
    EXPECT_EQ(loaded.get2DProduct("W"), "MAX");
    EXPECT_EQ(loaded.get2DProduct("V"), "SRI");
    EXPECT_EQ(loaded.get2DProduct("R"), "PPI");
}

TEST_F(ZEVABackgroundSettingsTest, ShortProductsArrayFillsTheRestWithSri)
{
    // The products array is read by index in the order Z, W, V, R. The file has only two entries,
    // so V and R take SRI.
    writeBackgroundFile("[BACKGROUND]\nproducts\\size=2\nproducts\\1\\product=MAX\nproducts\\2\\product=VIL\n");
    ZEVABackgroundSettings settings;
    EXPECT_EQ(settings.get2DProduct("Z"), "MAX");
    EXPECT_EQ(settings.get2DProduct("W"), "VIL");
    EXPECT_EQ(settings.get2DProduct("V"), "SRI");
    EXPECT_EQ(settings.get2DProduct("R"), "SRI");
}

TEST_F(ZEVABackgroundSettingsTest, ResetWritesFourProductsInOrder)
{
    writeBackgroundFile("[BACKGROUND]\nactivated=true\nwidth=10\nproducts\\size=1\nproducts\\1\\product=MAX\n");
    ZEVABackgroundSettings settings;
    // reset() discards what was read from the file, including the one-entry products array and the
    // width of 10.
    settings.reset();
    EXPECT_FALSE(settings.isActivated());
    EXPECT_EQ(settings.getWidth(), 1600);
    ASSERT_TRUE(settings.save());
    QString file = readBackgroundFile();
    // The saved array is written in full: four entries, then the size key, in the order the keys
    // appear in the file.
    EXPECT_TRUE(file.contains("products\\1\\product=SRI\nproducts\\2\\product=SRI\nproducts\\3\\product=SRI\n"
                              "products\\4\\product=SRI\nproducts\\size=4\n"))
        << file.toStdString();
}

TEST_F(ZEVABackgroundSettingsTest, UnrecognisedFormat)
{
    writeBackgroundFile("[BACKGROUND]\noutputformat=GIF\n");
    ZEVABackgroundSettings settings;
    // GIF is no known format, so getOutputFormat gives UNKNOWN_FORMAT. Meanwhile the string getter
    // still gives TIFF, the extension is a bare dot and the saved value is empty.
    EXPECT_EQ(settings.getOutputFormat(), ZEVAExportSettings::UNKNOWN_FORMAT);
    EXPECT_EQ(settings.getOutputFormatString(), "TIFF");
    EXPECT_EQ(settings.getOutputFileExtension(), ".");
    ASSERT_TRUE(settings.save());
    EXPECT_TRUE(readBackgroundFile().contains("outputformat=\n"));
}

TEST_F(ZEVABackgroundSettingsTest, KeywordsAreStoredUntranslated)
{
    {
        // The translator lives only in this block, so the checks after it see the settings without
        // translation.
        FakeTranslator finnish;
        ZEVABackgroundSettings settings;
        // Under the translator the no-product entry comes first and in its translated form.
        EXPECT_EQ(ZEVABackgroundSettings::getAll2DProducts(),
                  QStringList({ "(ei mitään)", "MAX", "VIL", "SRI", "PPI" }));
        settings.set2DProduct("Z", "(ei mitään)");
        // Z gets the translated no-product name and W the keyword; the file checks below show both
        // stored as the keyword.
        settings.set2DProduct("W", "(none)");
        settings.setDisplayStateName("Oletus");
        settings.setViewAngleName("Oletus");
        EXPECT_EQ(settings.getDisplayStateName(), "Oletus");
        EXPECT_EQ(settings.get2DProduct("Z"), "(ei mitään)");
        ASSERT_TRUE(settings.save());
    }
    QString file = readBackgroundFile();
    EXPECT_TRUE(file.contains("products\\1\\product=(none)\n")) << file.toStdString();
    EXPECT_TRUE(file.contains("products\\2\\product=(none)\n"));
    // Translated display state and view angle names are likewise stored as the keyword Default.
    EXPECT_TRUE(file.contains("displaystate=Default\n"));
    EXPECT_TRUE(file.contains("viewangle=Default\n"));

    // The service has no translation: it sees the keywords.
    ZEVABackgroundSettings untranslated;
    EXPECT_EQ(untranslated.get2DProduct("Z"), "(none)");
    EXPECT_TRUE(ZEVABackgroundSettings::isNo2DProduct(untranslated.get2DProduct("Z")));
    EXPECT_FALSE(ZEVABackgroundSettings::isNo2DProduct(untranslated.get2DProduct("V")));
    EXPECT_EQ(untranslated.getDisplayStateName(), "Default");

    // A second translator, kept for the rest of the test, turns the stored keywords into the
    // translated forms on load.
    FakeTranslator finnish;
    ZEVABackgroundSettings translated;
    EXPECT_EQ(translated.get2DProduct("W"), "(ei mitään)");
    // isNo2DProduct accepts the translated form here, just as it accepted the keyword without
    // translation.
    EXPECT_TRUE(ZEVABackgroundSettings::isNo2DProduct(translated.get2DProduct("W")));
    EXPECT_EQ(translated.getViewAngleName(), "Oletus");
}

TEST_F(ZEVABackgroundSettingsTest, TranslatedNoProductInTheFileIsStoredAsKeyword)
{
    // The value in this file reads back, as the first assertion shows, as the translated
    // no-product name; saving then turns it into the keyword.
    writeBackgroundFile("[BACKGROUND]\nproducts\\size=1\nproducts\\1\\product=(ei mit\\xe4\\x00e4n)\n");
    FakeTranslator finnish;
    ZEVABackgroundSettings settings;
    ASSERT_EQ(settings.get2DProduct("Z"), "(ei mitään)");
    ASSERT_TRUE(settings.save());
    EXPECT_TRUE(readBackgroundFile().contains("products\\1\\product=(none)\n"));
}

TEST_F(ZEVABackgroundSettingsTest, StatusOfMissingDirectoryAndMissingFile)
{
    ZEVABackgroundSettings settings;
    // status() gives 2 while the settings directory is missing, and in that state creates no file.
    EXPECT_EQ(settings.status(), 2);
    EXPECT_FALSE(QFile::exists(backgroundFile()));

    QDir().mkpath(homeOf("zeva3d") + "/.config/Morvane");
    // Once the directory exists, status() gives 0 and has created the file.
    EXPECT_EQ(settings.status(), 0);
    EXPECT_TRUE(QFile::exists(backgroundFile()));
}

TEST_F(ZEVABackgroundSettingsTest, StatusOfReadOnlyFile)
{
    // Skipped as root, since root can write the file whatever its mode.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write a read-only file";
    writeBackgroundFile("[BACKGROUND]\nactivated=true\n");
    QFile::setPermissions(backgroundFile(), QFile::ReadOwner);
    ZEVABackgroundSettings settings;
    // The read-only file is still read, yet status() gives 1.
    EXPECT_TRUE(settings.isActivated());
    EXPECT_EQ(settings.status(), 1);
    QFile::setPermissions(backgroundFile(), QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(ZEVABackgroundSettingsTest, SaveReportsUnwritableFile)
{
    // A regular file where the .config directory should be, so the settings directory cannot be
    // made and save() must fail.
    ASSERT_TRUE(TestEnvironment::writeTextFile(homeOf("zeva3d") + "/.config", "not a directory"));
    ZEVABackgroundSettings settings;
    TestLogCapture log;
    EXPECT_FALSE(settings.save());
    EXPECT_TRUE(log.anyLineContains("E: Could not save background settings")) << log.lines().join('\n').toStdString();
    // status() then gives the same 2 as for a missing directory.
    EXPECT_EQ(settings.status(), 2);
}

// Saved by root (or any account that may write there), the service account's file stays its own.
TEST_F(ZEVABackgroundSettingsTest, SavedFileKeepsItsOwnerGroupAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the settings file to another account needs root";
    writeBackgroundFile("[BACKGROUND]\nactivated=false\n");
    // After save() the file must still belong to the account it was given to here.
    giveToAnotherAccount(backgroundFile());

    ZEVABackgroundSettings settings;
    settings.setActivated(true);
    ASSERT_TRUE(settings.save());
    EXPECT_TRUE(readBackgroundFile().contains("activated=true"));
    EXPECT_TRUE(ownedByAnotherAccount(backgroundFile()));
}

} // namespace
