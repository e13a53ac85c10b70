/*
 * Tests ZEVASettingsArray::beginRead, which opens an array of an INI file as
 * QSettings::beginReadArray does. It returns how many numbered entries actually exist, up to the
 * stored size, and logs a warning when the size claims entries that are missing. Each case writes
 * a new file and reads it inside GROUP.
 */
#include "ZEVASettingsArray.h"

#include "TestEnvironment.h"
#include "TestLogCapture.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An array "ITEMS" in group "GROUP" of an INI file, after the given lines.
class ZEVASettingsArrayTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(_dir.isValid()); }

    // INI keys use backslashes between levels, as in ITEMS\1\name.
    QString writeFile(QString const& arrayLines) const
    {
        QString const file = _dir.filePath("array.ini");
        EXPECT_TRUE(TestEnvironment::writeTextFile(file, "[GROUP]\n" + arrayLines));
        return file;
    }

    QTemporaryDir _dir;
};

// Counting stops at the first missing index: a size of 4 with entries 1, 2 and 4 gives 2 and a
// warning. Entries beyond the size are not counted and do not warn; a missing or negative size
// gives 0 without a warning.
TEST_F(ZEVASettingsArrayTest, ReadsNoFurtherThanTheEntriesThatExist)
{
    struct Case
    {
        char const* what;
        QString lines;
        int count;
        bool warned;
    } const cases[] = {
        { "size and entries agree", "ITEMS\\size=3\nITEMS\\1\\name=a\nITEMS\\2\\name=b\nITEMS\\3\\name=c\n", 3, false },
        { "size beyond all reason", "ITEMS\\size=2000000000\nITEMS\\1\\name=a\nITEMS\\2\\name=b\n", 2, true },
        { "gap ends the array", "ITEMS\\size=4\nITEMS\\1\\name=a\nITEMS\\2\\name=b\nITEMS\\4\\name=d\n", 2, true },
        { "entries beyond the size", "ITEMS\\size=1\nITEMS\\1\\name=a\nITEMS\\2\\name=b\n", 1, false },
        { "nested keys only", "ITEMS\\size=1\nITEMS\\1\\location\\lat=60\n", 1, false },
        { "no size", "ITEMS\\1\\name=a\n", 0, false },
        { "negative size", "ITEMS\\size=-5\nITEMS\\1\\name=a\n", 0, false },
        { "size without entries", "ITEMS\\size=7\n", 0, true },
        { "no array", "other=1\n", 0, false },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        QSettings settings(writeFile(c.lines), QSettings::IniFormat);
        TestLogCapture log;
        settings.beginGroup("GROUP");
        int const count = ZEVASettingsArray::beginRead(settings, "ITEMS");
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(log.anyLineContains("W: Settings array GROUP/ITEMS of " + settings.fileName() + " claims "),
                  c.warned);
        // The array is open as QSettings::beginReadArray leaves it.
        if (count > 0) {
            // Array index 0 is the file's entry 1.
            settings.setArrayIndex(0);
            EXPECT_TRUE(settings.contains("name") || settings.contains("location/lat"));
        }
        settings.endArray();
        // endArray returns to the enclosing group.
        EXPECT_EQ(settings.group(), "GROUP");
        settings.endGroup();
    }
}

TEST_F(ZEVASettingsArrayTest, WarningNamesTheClaimAndWhatIsRead)
{
    QSettings settings(writeFile("ITEMS\\size=2000000000\nITEMS\\1\\name=a\n"), QSettings::IniFormat);
    TestLogCapture log;
    settings.beginGroup("GROUP");
    EXPECT_EQ(ZEVASettingsArray::beginRead(settings, "ITEMS"), 1);
    settings.endArray();
    settings.endGroup();
    // The warning names the full array path, the file, the claimed count and the count read.
    EXPECT_TRUE(log.hasLine("W: Settings array GROUP/ITEMS of " + settings.fileName()
                            + " claims 2000000000 entries; reading the 1 that exist"));
}

} // namespace
