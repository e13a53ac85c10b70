/*
 * Tests ZEVAVisualStyle, which reads numeric style values from an INI file for a part's day or
 * night group and falls back to caller defaults. It also covers how the style file is located,
 * building and placing vector text, formatting elapsed time, and the completeness of the shipped
 * style file. The fixture writes throwaway style files into a temporary directory. TearDown clears
 * the explicit path so that later tests fall back to the default lookup.
 */
#include "ZEVAVisualStyle.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <vtkActor.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSmartPointer.h>
#include <vtkTimerLog.h>

#include <gtest/gtest.h>

namespace {

class ZEVAVisualStyleTest : public ::testing::Test
{
protected:
    // An empty path restores the default lookup, so a path set by one test cannot reach the next.
    void TearDown() override { ZEVAVisualStyle::setStyleFilePath(QString()); }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void.
    QString writeStyleFile(QString const& text)
    {
        QString const path = _dir.filePath("ZEVA3DVisStyles.conf");
        EXPECT_TRUE(TestEnvironment::writeTextFile(path, text));
        return path;
    }

    QTemporaryDir _dir;
};

}

TEST_F(ZEVAVisualStyleTest, ReadsTheDayOrNightGroupWithDefaults)
{
    // In QSettings INI files a backslash in a key separates subkeys, so line\width in the file is
    // read back as "line/width".
    ZEVAVisualStyle::setStyleFilePath(writeStyleFile("[PART_DAY]\nline\\width=3.5\nline\\color\\r=0.25\n"
                                                     "bad=abc\nnotfinite=nan\ninfinite=inf\n"
                                                     "[PART_NIGHT]\nline\\width=7\n"));
    ZEVAVisualStyle const day("PART", false);
    EXPECT_DOUBLE_EQ(3.5, day.value("line/width", 1.0));
    EXPECT_DOUBLE_EQ(2.0, day.value("missing", 2.0));
    // Text that does not convert reads as 0.0 rather than the default, while NaN and infinity fall
    // back to the default.
    EXPECT_DOUBLE_EQ(0.0, day.value("bad", 2.0));
    EXPECT_DOUBLE_EQ(2.0, day.value("notfinite", 2.0));
    EXPECT_DOUBLE_EQ(2.0, day.value("infinite", 2.0));
    double rgb[3];
    // Each channel is read as key + "/r", "/g" or "/b" with its own default, so only the red
    // channel here comes from the file.
    day.color("line/color", rgb, 0.3, 0.4, 0.5);
    EXPECT_DOUBLE_EQ(0.25, rgb[0]);
    EXPECT_DOUBLE_EQ(0.4, rgb[1]);
    EXPECT_DOUBLE_EQ(0.5, rgb[2]);

    EXPECT_DOUBLE_EQ(7.0, ZEVAVisualStyle("PART", true).value("line/width", 1.0));
    EXPECT_DOUBLE_EQ(1.0, ZEVAVisualStyle("OTHER", false).value("line/width", 1.0));
    // The group name is the part name followed by _DAY or _NIGHT, depending on the night flag.
    EXPECT_EQ(QString("RENDERER_NIGHT"), ZEVAVisualStyle::groupName("RENDERER", true));
}

TEST_F(ZEVAVisualStyleTest, MissingOrGarbageFileGivesDefaults)
{
    ZEVAVisualStyle::setStyleFilePath(_dir.filePath("does-not-exist"));
    EXPECT_DOUBLE_EQ(2.0, ZEVAVisualStyle("OUTLINE3D", false).value("line/width", 2.0));

    QString const garbage = _dir.filePath("garbage");
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4096 bytes of 0xff form no readable INI content, so every lookup returns its default.
    file.write(QByteArray(4096, '\xff'));
    file.close();
    ZEVAVisualStyle::setStyleFilePath(garbage);
    EXPECT_DOUBLE_EQ(2.0, ZEVAVisualStyle("OUTLINE3D", false).value("line/width", 2.0));
}

// Without an explicit path the account's settings file of organisation "Morvane" wins over the
// shipped copy; without it the shipped copy in the source tree is read.
TEST_F(ZEVAVisualStyleTest, LookupPrefersTheAccountFileOverTheShippedCopy)
{
    // With no explicit path, the shipped copy supplies 0.3 for the outline's red channel.
    EXPECT_DOUBLE_EQ(0.3, ZEVAVisualStyle("OUTLINE3D", false).value("line/color/r", -1.0));

    QString const accountFile = QDir::homePath() + "/.config/Morvane/ZEVA3DVisStyles.conf";
    ASSERT_TRUE(TestEnvironment::writeTextFile(accountFile, "[OUTLINE3D_DAY]\nline\\color\\r=0.9\n"));
    EXPECT_DOUBLE_EQ(0.9, ZEVAVisualStyle("OUTLINE3D", false).value("line/color/r", -1.0));
    // Removing the account file makes the later tests read the shipped copy again.
    EXPECT_TRUE(QFile::remove(accountFile));
}

TEST_F(ZEVAVisualStyleTest, VectorTextIsMeasuredBeforePlacement)
{
    ZEVAVisualStyle::VectorText const text = ZEVAVisualStyle::makeVectorText("260km");
    // Text sizes are in font units: "260km" is wider than 3 and about one unit high.
    EXPECT_GT(text.width, 3.0);
    EXPECT_GT(text.height, 0.5);
    EXPECT_LT(text.height, 1.5);

    double const rgb[3] = { 0.1, 0.2, 0.3 };
    vtkSmartPointer<vtkProperty> const property = vtkSmartPointer<vtkProperty>::New();
    ZEVAVisualStyle::setLabelProperty(property, rgb);
    // makeTextActor places the actor at x and y, scales it by the size in x (and, going by the
    // test, in y), keeps a z scale of 1 and shares the given property.
    vtkSmartPointer<vtkActor> const actor = ZEVAVisualStyle::makeTextActor(text, 100.0, 200.0, 50.0, property);
    EXPECT_DOUBLE_EQ(100.0, actor->GetPosition()[0]);
    EXPECT_DOUBLE_EQ(200.0, actor->GetPosition()[1]);
    EXPECT_DOUBLE_EQ(50.0, actor->GetScale()[0]);
    EXPECT_DOUBLE_EQ(1.0, actor->GetScale()[2]);
    EXPECT_EQ(property.GetPointer(), actor->GetProperty());
    EXPECT_FALSE(property->GetLighting());

    // Empty text measures zero in both directions instead of failing.
    ZEVAVisualStyle::VectorText const empty = ZEVAVisualStyle::makeVectorText(QString());
    EXPECT_EQ(0.0, empty.width);
    EXPECT_EQ(0.0, empty.height);
}

TEST_F(ZEVAVisualStyleTest, ElapsedSecondsHaveThreeDecimals)
{
    vtkSmartPointer<vtkTimerLog> const timer = vtkSmartPointer<vtkTimerLog>::New();
    timer->StartTimer();
    // The elapsed time is formatted as whole seconds, a point and exactly three decimals.
    EXPECT_TRUE(QRegExp("\\d+\\.\\d{3}").exactMatch(ZEVAVisualStyle::elapsedSeconds(timer)));
}

// The shipped style file carries every key of every styled part in both display modes.
TEST(ZEVAVisualStyleShippedFileTest, EveryPartHasEveryKeyInBothModes)
{
    QStringList const colour = { "/r", "/g", "/b" };
    QMap<QString, QStringList> const parts = {
        { "RENDERER",
          { "site/marker/color", "site/marker/radius", "background/color", "ambient/color", "light/color",
            "colorscale/background/color", "legend/text/color" } },
        { "COMPASS", { "compass/color", "compass/opacity/highlighted", "compass/opacity/nonhighlighted" } },
        { "OUTLINE3D", { "line/color", "line/width", "tick/color", "tick/width" } },
        { "RADARRINGS", { "line/color", "line/width", "label/color", "label/size" } },
        { "LATLONGRID", { "line/color", "line/width", "label/color", "label/size" } },
        { "CURSORTOOL",
          { "line/selected/color", "line/selected/width", "line/unselected/color", "line/unselected/width",
            "marker/radius", "home/marker/color", "home/label/color", "home/label/fontsize" } },
    };
    // The shipped style file is read straight from the source tree, so this test checks the file
    // that is actually shipped.
    QSettings shipped(QStringLiteral(ZEVA_SOURCE_DIR) + "/data/ZEVA3DVisStyles", QSettings::IniFormat);
    ASSERT_EQ(QSettings::NoError, shipped.status());
    // Two groups per part, day and night, means the file holds no group for any part the list
    // lacks.
    EXPECT_EQ(2 * parts.size(), shipped.childGroups().size());
    for (auto part = parts.begin(); part != parts.end(); ++part) {
        for (bool night : { false, true }) {
            shipped.beginGroup(ZEVAVisualStyle::groupName(part.key(), night));
            QStringList expected;
            for (QString const& key : part.value()) {
                // A key ending in "color" expands to its three channels; any other key is expected
                // as written.
                if (!key.endsWith("color")) {
                    expected << key;
                    continue;
                }
                for (QString const& channel : colour)
                    expected << key + channel;
            }
            for (QString const& key : expected) {
                bool ok = false;
                double const value = shipped.value(key).toString().toDouble(&ok);
                EXPECT_TRUE(ok) << part.key().toStdString() << " " << key.toStdString();
                // Colour channel keys, which contain "/color/", must lie between 0 and 1, as VTK
                // colours do.
                if (key.contains("/color/")) {
                    EXPECT_TRUE(value >= 0.0 && value <= 1.0) << key.toStdString();
                }
            }
            // Sorting both lists turns the comparison into exact set equality, so a key that is
            // missing or extra fails for that part and mode.
            QStringList actual = shipped.allKeys();
            actual.sort();
            expected.sort();
            EXPECT_EQ(expected, actual) << part.key().toStdString();
            shipped.endGroup();
        }
    }
}
