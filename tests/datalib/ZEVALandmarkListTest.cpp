/*
 * Exercises ZEVALandmarkList. The list reads its landmarks when it is constructed, from a settings
 * file in the home directory's configuration folder. It keeps, in file order, the entries that
 * carry a label and an in-range latitude and longitude, hands out ZEVALandmarkSets filtered by a
 * box, and prints the stored layout. Each test writes that one shared file before building a list,
 * and the fixture deletes it afterwards, so the tests touch the real user configuration path.
 * TestLogCapture objects are created before the call whose log lines they check.
 */
#include "ZEVALandmarkList.h"

#include "SampleTerrain.h"
#include "TestLogCapture.h"
#include "ZEVAApplication.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// The constructor picks up whatever is written here, as every test below shows by writing this
// file and reading it back through a new list.
QString landmarkFilePath()
{
    return QDir::homePath() + "/.config/" + ZEVAApplication::ORGANIZATION_NAME + "/ZEVA3DLandmarks.conf";
}

void writeLandmarkFile(QString const& text)
{
    // ASSERT_TRUE in a void helper ends only this helper on failure; the calling test goes on with
    // whatever file is on disk.
    ASSERT_TRUE(SampleTerrain::writeFileAtomically(landmarkFilePath(), text.toUtf8()));
}

class LandmarkListTest : public ::testing::Test
{
protected:
    // Removing the file after each test keeps one test's entries out of the next;
    // MissingFileOrGroupGivesAnEmptyList also removes it before its first check.
    ~LandmarkListTest() override { QFile::remove(landmarkFilePath()); }

    // Reduces a landmark vector to its labels, so a single comparison checks both which entries
    // survived and their order.
    static QStringList labels(QVector<ZEVALandmark::Ptr> const& landmarks)
    {
        QStringList result;
        for (ZEVALandmark::Ptr const& landmark : landmarks)
            result << landmark->getLabel();
        return result;
    }
};

TEST_F(LandmarkListTest, LoadsUsableEntriesInFileOrder)
{
    // Entries 2, 3, 5 and 6 each break one rule: no latitude, no label, longitude 180.5 and
    // latitude 90.01. Entry 1 sits exactly on latitude 90 and longitude -180, so the range checks
    // include both limits.
    writeLandmarkFile("[LANDMARKS]\n"
                      "landmarks\\1\\label=Pole\n"
                      "landmarks\\1\\location\\lat=90\n"
                      "landmarks\\1\\location\\lon=-180\n"
                      "landmarks\\1\\priority=9\n"
                      "landmarks\\2\\label=NoLatitude\n"
                      "landmarks\\2\\location\\lon=24\n"
                      "landmarks\\3\\location\\lat=60\n"
                      "landmarks\\3\\location\\lon=24\n"
                      "landmarks\\4\\label=Espoo\n"
                      "landmarks\\4\\location\\lat=60.2055\n"
                      "landmarks\\4\\location\\lon=24.6559\n"
                      "landmarks\\4\\location\\alt=25.5\n"
                      "landmarks\\4\\color\\r=1\n"
                      "landmarks\\4\\color\\g=0.5\n"
                      "landmarks\\4\\color\\b=0.25\n"
                      "landmarks\\5\\label=FarEast\n"
                      "landmarks\\5\\location\\lat=10\n"
                      "landmarks\\5\\location\\lon=180.5\n"
                      "landmarks\\6\\label=TooNorth\n"
                      "landmarks\\6\\location\\lat=90.01\n"
                      "landmarks\\6\\location\\lon=0\n"
                      "landmarks\\size=6\n");
    TestLogCapture log;
    ZEVALandmarkList list;
    // The count is the landmarks\size value, logged before any entry is checked, so it is 6 though
    // only two entries are kept.
    EXPECT_TRUE(log.hasLine("D: count=6"));
    EXPECT_TRUE(log.hasLine("D: Landmark: #5"));
    ASSERT_EQ(labels(list.getLandmarks()), QStringList() << "Pole" << "Espoo");

    ZEVALandmark const& pole = *list.getLandmarks().at(0);
    EXPECT_EQ(pole.getLocation().getLat(), 90.0);
    EXPECT_EQ(pole.getLocation().getLon(), -180.0);
    // A priority of 9 in the file comes back as 5, while Espoo, with none given, gets 1; missing
    // altitude and colour read as 0.
    EXPECT_EQ(pole.getPriority(), 5);
    EXPECT_EQ(pole.getAltitude(), 0.0);
    EXPECT_EQ(pole.getColorR(), 0.0);

    ZEVALandmark const& espoo = *list.getLandmarks().at(1);
    EXPECT_EQ(espoo.getPriority(), 1);
    EXPECT_EQ(espoo.getAltitude(), 25.5);
    EXPECT_EQ(espoo.getColorG(), 0.5);
    EXPECT_EQ(espoo.getColorB(), 0.25);
}

// Both a missing file and a file whose entries sit under a group other than [LANDMARKS] give an
// empty list rather than an error.
TEST_F(LandmarkListTest, MissingFileOrGroupGivesAnEmptyList)
{
    QFile::remove(landmarkFilePath());
    EXPECT_TRUE(ZEVALandmarkList().getLandmarks().isEmpty());
    writeLandmarkFile("[OTHER]\nlandmarks\\1\\label=X\nlandmarks\\size=1\n");
    EXPECT_TRUE(ZEVALandmarkList().getLandmarks().isEmpty());
}

TEST_F(LandmarkListTest, SizeBeyondTheStoredEntriesReadsOnlyTheEntries)
{
    // landmarks\size claims two billion entries but only entry 1 exists; the logged count drops to
    // 1 and a warning names the LANDMARKS/landmarks array.
    writeLandmarkFile("[LANDMARKS]\nlandmarks\\1\\label=Turku\nlandmarks\\1\\location\\lat=60.45\n"
                      "landmarks\\1\\location\\lon=22.27\nlandmarks\\size=2000000000\n");
    TestLogCapture log;
    ZEVALandmarkList list;
    EXPECT_TRUE(log.hasLine("D: count=1"));
    EXPECT_TRUE(log.anyLineContains("W: Settings array LANDMARKS/landmarks of "));
    EXPECT_EQ(labels(list.getLandmarks()), QStringList() << "Turku");
}

TEST_F(LandmarkListTest, SetHoldsTheLandmarksInsideTheBoxEdgesIncluded)
{
    QList<SampleTerrain::Landmark> landmarks;
    // The box below runs from 59,22 to 62,25. West edge lies on the minimum longitude and
    // North-east corner on both maximums, and both are accepted, so the box includes its edges;
    // latitude 62.0001 and longitude 25.5 fall outside.
    landmarks << SampleTerrain::Landmark{ "West edge", 60.5, 22.0, 0, 1, 1, 1, 1 }
              << SampleTerrain::Landmark{ "Inside", 60.2, 23.0, 0, 1, 1, 1, 1 }
              << SampleTerrain::Landmark{ "North of box", 62.0001, 23.0, 0, 1, 1, 1, 1 }
              << SampleTerrain::Landmark{ "North-east corner", 62.0, 25.0, 0, 1, 1, 1, 1 }
              << SampleTerrain::Landmark{ "East of box", 61.0, 25.5, 0, 1, 1, 1, 1 };
    writeLandmarkFile(SampleTerrain::landmarkFileText(landmarks));
    ZEVALandmarkList list;
    ASSERT_EQ(list.getLandmarks().size(), 5);

    TestLogCapture log;
    ZEVACoordinate const reference(60.5, 23.5);
    // The set keeps the list's order and stores the reference and both corners as passed in.
    ZEVALandmarkSet::Ptr set = list.getLandmarkSet(reference, ZEVACoordinate(59.0, 22.0), ZEVACoordinate(62.0, 25.0));
    EXPECT_EQ(labels(set->getLandmarks()), QStringList() << "West edge" << "Inside" << "North-east corner");
    EXPECT_EQ(set->getLandmarks().at(0), list.getLandmarks().at(0));  // shared, not copied
    EXPECT_EQ(set->getReference().getLat(), 60.5);
    EXPECT_EQ(set->getMaxCorner().getLon(), 25.0);
    // Each landmark's decision is logged by label, as accepted or rejected.
    EXPECT_TRUE(log.hasLine("D: accepted: Inside"));
    EXPECT_TRUE(log.hasLine("D: rejected: East of box"));

    // No wrapping at the date line: a minimum longitude above the maximum accepts nothing.
    EXPECT_TRUE(list.getLandmarkSet(reference, ZEVACoordinate(59.0, 170.0), ZEVACoordinate(62.0, -170.0))->getLandmarks().isEmpty());
}

TEST_F(LandmarkListTest, SampleLandmarkFileLoadsEveryTown)
{
    // Every sample town must pass the load checks and fall inside the box from 56,13 to 64,30, so
    // a town added outside that box shows up here.
    writeLandmarkFile(SampleTerrain::landmarkFileText(SampleTerrain::sampleLandmarks()));
    ZEVALandmarkList list;
    ASSERT_EQ(list.getLandmarks().size(), SampleTerrain::sampleLandmarks().size());
    ZEVALandmarkSet::Ptr around = list.getLandmarkSet(ZEVACoordinate(60.1285, 21.6434), ZEVACoordinate(56.0, 13.0),
                                                      ZEVACoordinate(64.0, 30.0));
    EXPECT_EQ(around->getLandmarks().size(), list.getLandmarks().size());
}

TEST_F(LandmarkListTest, PrintsTheFileLayout)
{
    // Latitude 60.4518333 is printed as 60.4518, six significant digits, so the print is not a
    // byte copy of the file.
    writeLandmarkFile("[LANDMARKS]\nlandmarks\\1\\label=Turku\nlandmarks\\1\\location\\lat=60.4518333\n"
                      "landmarks\\1\\location\\lon=22.2666\nlandmarks\\1\\color\\r=0.5\nlandmarks\\size=1\n");
    ZEVALandmarkList list;
    ::testing::internal::CaptureStdout();
    // printIniFormat writes to standard output with '/' separators: a blank line, the group, the
    // size and a blank line, then every field of each entry with defaults filled in (priority 1,
    // altitude 0, colour 0), each entry followed by a blank line.
    list.printIniFormat();
    std::string const printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "\n[LANDMARKS]\nlandmarks/size=1\n\n"
                       "landmarks/1/label=Turku\nlandmarks/1/priority=1\nlandmarks/1/location/lat=60.4518\n"
                       "landmarks/1/location/lon=22.2666\nlandmarks/1/location/alt=0\nlandmarks/1/color/r=0.5\n"
                       "landmarks/1/color/g=0\nlandmarks/1/color/b=0\n\n");
}

TEST_F(LandmarkListTest, EmptyArrayPrintsHeaderOnly)
{
    // An array of size 0 is a valid, empty load, and the print then stops after the size line and
    // its blank line.
    writeLandmarkFile("[LANDMARKS]\nlandmarks\\size=0\n");
    TestLogCapture log;
    ZEVALandmarkList list;
    EXPECT_TRUE(log.hasLine("D: count=0"));
    EXPECT_TRUE(list.getLandmarks().isEmpty());
    ::testing::internal::CaptureStdout();
    list.printIniFormat();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\n[LANDMARKS]\nlandmarks/size=0\n\n");
}

}
