// Filling the product index from a directory and following it file by file.

#include "ZEVADirectory.h"

#include "TestLogCapture.h"
#include "ZEVADirectoryTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace ZEVADirectoryTestSupport;
using SampleData::BrokenKind;

namespace {

// Two data times 300 seconds apart, so files with the same site and product still get distinct
// keys.
QDateTime const T0 = baseTime();
QDateTime const T1 = baseTime().addSecs(300);

// gtest builds a new fixture for each test, so each test writes into its own ProductDirectory
// object.
class ZEVADirectoryBuildTest : public ::testing::Test
{
protected:
    ProductDirectory _dir;
};

// One directory is read by both trees. Volumes land in the 3D index under product CAPPI, with the
// configuration taken from the raw type (Z for dBZ, V for velocity). Single-level products land
// only in the 2D index. Keys come back sorted, so V precedes Z for KORPPOO.
TEST_F(ZEVADirectoryBuildTest, AMixedDirectoryYieldsVolumesIn3DAndSingleLevelProductsIn2D)
{
    _dir.write(volumeSample("KORPPOO", SampleData::RAW_DBZ8, T0));
    _dir.write(volumeSample("KORPPOO", SampleData::RAW_VELOCITY8, T0));
    _dir.write(volumeSample("VANTAA", SampleData::RAW_DBZ8, T1));
    _dir.write(flatSample("KORPPOO", SampleData::PRODUCT_MAX, SampleData::RAW_DBZ8, T0));
    // This flat CAPPI shares site, product, configuration and time with the first volume, so it is
    // written under a name of its own. Each tree keeps its own index, so both hold a KORPPOO CAPPI
    // Z key without conflict.
    _dir.write(flatSample("KORPPOO", SampleData::PRODUCT_CAPPI, SampleData::RAW_DBZ8, T0), "KOR" + timeKey(T0) + "_1.prd");
    _dir.write(flatSample("VANTAA", SampleData::PRODUCT_SRI, SampleData::RAW_RAINRATE16, T1));

    ZEVA3DTop const top3d(_dir.path());
    ZEVA2DTop const top2d(_dir.path());

    EXPECT_TRUE(top3d.isValid());
    // getPath is expected to equal the absolute form of the path the tree was built from.
    EXPECT_EQ(top3d.getPath(), QDir(_dir.path()).absolutePath());
    EXPECT_EQ(top3d.findLeaves("*", "*", "*", "*").keys(),
              QStringList({resultKey("KORPPOO", "CAPPI", "V", T0), resultKey("KORPPOO", "CAPPI", "Z", T0),
                           resultKey("VANTAA", "CAPPI", "Z", T1)}));
    EXPECT_EQ(top2d.findLeaves("*", "*", "*", "*").keys(),
              QStringList({resultKey("KORPPOO", "CAPPI", "Z", T0), resultKey("KORPPOO", "MAX", "Z", T0),
                           resultKey("VANTAA", "SRI", "R", T1)}));
}

// Any entry that is not a readable regular product file directly in the directory is left out at
// construction. Unlike a refused addFile, none of these logs a "NOT ADDED" line.
TEST_F(ZEVADirectoryBuildTest, ConstructionSkipsBrokenHiddenLinkedAndSampleialEntriesSilently)
{
    _dir.write(volumeSample());
    // One file for each broken kind, each named after its kind.
    for (BrokenKind kind : SampleData::allBrokenKinds())
        _dir.writeBroken(kind, "KOR" + timeKey(T1) + "_" + SampleData::brokenKindName(kind) + ".prd");
    // The content is a valid volume, so only the leading dot of the name keeps it out.
    _dir.write(volumeSample("HIDDEN"), ".HID" + timeKey(T1) + ".prd");
    ProductDirectory elsewhere;
    QString const outside = elsewhere.write(volumeSample("OUTSIDE"));
    // A symbolic link to a valid volume in another directory; OUTSIDE must never appear as a site.
    ASSERT_TRUE(QFile::link(elsewhere.filePath(outside), _dir.filePath("OUT" + timeKey(T1) + ".prd")));
    // A subdirectory whose name looks like a product file.
    ASSERT_TRUE(QDir(_dir.path()).mkdir("SUB" + timeKey(T1) + ".prd"));
    // Opening a pipe would block.
    ASSERT_EQ(mkfifo(_dir.filePath("FIF" + timeKey(T1) + ".prd").toLocal8Bit().constData(), 0600), 0);

    // Capture starts before construction, so every line logged while scanning is seen.
    TestLogCapture log;
    ZEVA3DTop const top(_dir.path());

    // Only the single plain volume survives.
    EXPECT_EQ(top.findLeaves("*", "*", "*", "*").keys(), QStringList({resultKey("KORPPOO", "CAPPI", "Z", T0)}));
    EXPECT_FALSE(log.anyLineContains("NOT ADDED"));
}

TEST_F(ZEVADirectoryBuildTest, ConstructionKeepsTheFirstOfDuplicatesInCaseInsensitiveNameOrder)
{
    // Same four keys under two names; "b" sorts before "C" only without regard to case.
    SampleData::SampleProduct const sampleFile = volumeSample();
    // The file written first would also sort first in plain byte order ('C' before 'b'). So the
    // winner shows which order the scan uses, not the order of writing.
    _dir.write(sampleFile, "C_Z" + timeKey(T0) + ".prd");
    _dir.write(sampleFile, "b_Z" + timeKey(T0) + ".prd");

    ZEVA3DTop const top(_dir.path());

    ZEVAFileLeaf::Ptr const leaf = top.findLeaf("KORPPOO", "CAPPI", "Z", timeKey(T0));
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->getFile()->getName(), "b_Z" + timeKey(T0) + ".prd");
    // The duplicate is dropped entirely, not kept under another key.
    EXPECT_EQ(top.findLeaves("*", "*", "*", "*").size(), 1);
}

// Both trees are built before any file is written, so they start empty. Each file is then offered
// to both trees, and the return code and debug line are checked. Codes expected here: 0 added, 1
// wrong kind for this tree, 2 no data, 3 incomplete, 5 invalid or unreadable. Code 4 (duplicate)
// is covered by the next test.
TEST_F(ZEVADirectoryBuildTest, AddFileResultsAndLogLinesByKindOfFile)
{
    struct Case
    {
        char const* what;
        QString name;
        // Expected addFile result from the 3D tree; code2d is the one from the 2D tree.
        int code3d;
        int code2d;
        char const* line; // debug line before the path; none for an added file
    };
    ZEVA3DTop top3d(_dir.path());
    ZEVA2DTop top2d(_dir.path());
    SampleData::SampleProduct noProductName = flatSample();
    // A product type the reader has no name for; both trees refuse it as wrong type rather than as
    // invalid.
    noProductName.productType = 7;
    QString const volume = _dir.write(volumeSample());
    QString const flatCappi = _dir.write(flatSample("KORPPOO", SampleData::PRODUCT_CAPPI), "KOR" + timeKey(T1) + "_C.prd");
    QString const unnamed = _dir.write(noProductName, "KOR" + timeKey(T1) + "_N.prd");
    QString const empty = _dir.writeBroken(BrokenKind::Empty, "EMPTY.prd");
    QString const zeros = _dir.writeBroken(BrokenKind::ShortZeros, "ZEROS.prd");
    QString const truncatedHeader = _dir.writeBroken(BrokenKind::TruncatedHeader, "TRUNCHEAD.prd");
    QString const incomplete = _dir.writeBroken(BrokenKind::IncompleteData, "INCOMPLETE.prd");
    QString const wrongId = _dir.writeBroken(BrokenKind::WrongHeaderId, "WRONGID.prd");
    QString const wrongConfig = _dir.writeBroken(BrokenKind::WrongConfigId, "WRONGCONF.prd");
    QString const wrongSize = _dir.writeBroken(BrokenKind::WrongDataSize, "WRONGSIZE.prd");
    QString const zeroGrid = _dir.writeBroken(BrokenKind::ZeroGrid, "ZEROGRID.prd");
    QString const garbage = _dir.writeBroken(BrokenKind::Garbage, "GARBAGE.prd");
    // A missing name, a directory and a FIFO all fall under code 5 with the INVALID line, the same
    // as a malformed header.
    ASSERT_TRUE(QDir(_dir.path()).mkdir("SUBDIR"));
    ASSERT_EQ(mkfifo(_dir.filePath("PIPE").toLocal8Bit().constData(), 0600), 0);

    Case const cases[] = {
        {"volume", volume, 0, 1, "NOT ADDED: DATA FILE OF WRONG TYPE "},
        {"single-level CAPPI", flatCappi, 1, 0, "NOT ADDED: DATA FILE OF WRONG TYPE "},
        {"product type without name", unnamed, 1, 1, "NOT ADDED: DATA FILE OF WRONG TYPE "},
        {"empty", empty, 2, 2, "NOT ADDED: NO DATA "},
        {"100 zero bytes", zeros, 2, 2, "NOT ADDED: NO DATA "},
        {"header cut short", truncatedHeader, 3, 3, "NOT ADDED: INCOMPLETE "},
        {"samples cut short", incomplete, 3, 3, "NOT ADDED: INCOMPLETE "},
        {"wrong header id", wrongId, 5, 5, "NOT ADDED: INVALID "},
        {"wrong configuration id", wrongConfig, 5, 5, "NOT ADDED: INVALID "},
        {"wrong data size", wrongSize, 5, 5, "NOT ADDED: INVALID "},
        {"zero grid", zeroGrid, 5, 5, "NOT ADDED: INVALID "},
        {"garbage", garbage, 5, 5, "NOT ADDED: INVALID "},
        {"missing", "MISSING.prd", 5, 5, "NOT ADDED: INVALID "},
        {"directory", "SUBDIR", 5, 5, "NOT ADDED: INVALID "},
        {"pipe", "PIPE", 5, 5, "NOT ADDED: INVALID "},
    };

    for (Case const& c : cases) {
        for (ZEVADirTop* top : {static_cast<ZEVADirTop*>(&top3d), static_cast<ZEVADirTop*>(&top2d)}) {
            // One case list serves both trees; the expected code is picked by which tree is being
            // called.
            int const expected = top == &top3d ? c.code3d : c.code2d;
            TestLogCapture log;
            EXPECT_EQ(top->addFile(c.name), expected) << c.what;
            // An added file logs the "Adding" line, whose tail is a key rather than a path, so
            // only its prefix is checked. A refused file logs the reason followed by the full path
            // from _dir.filePath.
            QString const expectedLine = expected == 0 ? "D: Adding to directory file " : QString("D: ") + c.line;
            QString const path = expected == 0 ? QString() : _dir.filePath(c.name);
            // On failure the captured lines are printed to show what was logged instead.
            EXPECT_TRUE(log.anyLineContains(expectedLine + path)) << c.what << ": " << log.lines().join("\n").toStdString();
        }
    }
}

// Keys, not file names, decide what counts as a duplicate.
TEST_F(ZEVADirectoryBuildTest, AddingTheSameKeysAgainIsRefusedAndTheFirstFileStays)
{
    ZEVA3DTop top(_dir.path());
    QString const first = _dir.write(volumeSample());
    QString const second = _dir.write(volumeSample(), "XYZ" + timeKey(T0) + "_copy.prd");

    {
        TestLogCapture log;
        EXPECT_EQ(top.addFile(first), 0);
        // The "Adding" line names the leaf key in dotted form: site.product.configuration.time.
        EXPECT_TRUE(log.hasLine("D: Adding to directory file KORPPOO.CAPPI.Z." + timeKey(T0)));
    }
    {
        TestLogCapture log;
        // Offering an already indexed file again is refused with the same code 4 as a different
        // file carrying the same keys.
        EXPECT_EQ(top.addFile(first), 4);
        EXPECT_EQ(top.addFile(second), 4);
        EXPECT_TRUE(log.hasLine("D: NOT ADDED: DATA FILE IS DUPLICATE " + _dir.filePath(second)));
    }
    // The leaf still points at the first file.
    EXPECT_EQ(top.findLeaf("KORPPOO", "CAPPI", "Z", timeKey(T0))->getFile()->getName(), first);

    // Removing the first file's name removes the leaf; the second file waits to be offered again.
    EXPECT_EQ(top.removeFile(first), 0);
    // Removing the only leaf leaves no site behind.
    EXPECT_TRUE(top.listSites().isEmpty());
    // The second file was never indexed, so removing it finds nothing.
    EXPECT_EQ(top.removeFile(second), 5);
    EXPECT_EQ(top.addFile(second), 0);
    // findLeaf also accepts a bare file name.
    EXPECT_EQ(top.findLeaf(second)->getTime(), timeKey(T0));
}

TEST_F(ZEVADirectoryBuildTest, AbsoluteNamesAreUsedUnchanged)
{
    ProductDirectory elsewhere;
    QString const name = elsewhere.write(volumeSample());
    ZEVA3DTop top(_dir.path());

    // An absolute name is not joined onto the tree's directory, so a file from another directory
    // can be indexed.
    EXPECT_EQ(top.addFile(elsewhere.filePath(name)), 0);
    // The leaf is still found by its bare file name, while its path is the absolute one that was
    // given.
    EXPECT_EQ(top.findLeaf(name)->getPath(), elsewhere.filePath(name));
}

TEST_F(ZEVADirectoryBuildTest, RemoveFileTakesOutTheLeafAndEmptyParents)
{
    QString const z = _dir.write(volumeSample("KORPPOO", SampleData::RAW_DBZ8));
    QString const v = _dir.write(volumeSample("KORPPOO", SampleData::RAW_VELOCITY8));
    QString const other = _dir.write(volumeSample("VANTAA"));
    ZEVA3DTop top(_dir.path());
    // Taken out before the removal and checked at the end.
    ZEVAFileLeaf::Ptr const held = top.findLeaf(z);

    {
        TestLogCapture log;
        EXPECT_EQ(top.removeFile(z), 0);
        EXPECT_TRUE(log.hasLine("D: REMOVING " + z));
    }
    // Removing the Z file leaves KORPPOO with only its V leaf.
    EXPECT_EQ(top.listProductsForSite("KORPPOO", true), QStringList({"CAPPI - V"}));
    EXPECT_EQ(top.removeFile(v), 0);
    // With both KORPPOO files gone, the site itself disappears.
    EXPECT_EQ(top.listSites(), QStringList({"VANTAA"}));
    {
        TestLogCapture log;
        EXPECT_EQ(top.removeFile("NEVER.prd"), 5);
        // A name already removed gives the same code 5 as one never added.
        EXPECT_EQ(top.removeFile(z), 5);
        EXPECT_TRUE(log.hasLine("D: NOTHING TO REMOVE NEVER.prd"));
    }
    // The name is compared exactly: no directory part, case-sensitive.
    EXPECT_EQ(top.removeFile(_dir.filePath(other)), 5);
    EXPECT_EQ(top.removeFile(other.toLower()), 5);
    // Neither refused call touched VANTAA.
    EXPECT_EQ(top.listSites(), QStringList({"VANTAA"}));

    // The held leaf still answers after leaving the index, because the shared pointer keeps it
    // alive.
    EXPECT_EQ(held->getConfiguration(), "Z");
    EXPECT_EQ(held->getPath(), _dir.filePath(z));
    EXPECT_TRUE(held->isValid());
}

TEST_F(ZEVADirectoryBuildTest, RefreshFollowsFilesDeletedAndAddedBehindItsBack)
{
    QString const kept = _dir.write(volumeSample("KORPPOO", SampleData::RAW_DBZ8, T0));
    QString const deleted = _dir.write(volumeSample("KORPPOO", SampleData::RAW_DBZ8, T1));
    ZEVA3DTop top(_dir.path());
    // Held before the file behind it is deleted from disk.
    ZEVAFileLeaf::Ptr const held = top.findLeaf(deleted);
    ASSERT_TRUE(held);

    ASSERT_TRUE(_dir.remove(deleted));
    QString const added = _dir.write(volumeSample("VANTAA", SampleData::RAW_DBZ8, T1));
    // refresh rescans the directory. The deleted file's leaf goes, the new file's leaf comes, and
    // the untouched one stays.
    top.refresh();

    EXPECT_EQ(top.findLeaves("*", "*", "*", "*").keys(),
              QStringList({resultKey("KORPPOO", "CAPPI", "Z", T0), resultKey("VANTAA", "CAPPI", "Z", T1)}));
    EXPECT_FALSE(top.findLeaf(deleted));
    EXPECT_TRUE(top.findLeaf(kept));
    EXPECT_TRUE(top.findLeaf(added));
    // The held leaf keeps its key and data time although the index has dropped it.
    EXPECT_EQ(held->getTime(), timeKey(T1));
    EXPECT_EQ(held->getFile()->getDataTime(), T1);
}

TEST_F(ZEVADirectoryBuildTest, AMissingDirectoryGivesAnEmptyIndexUntilItAppears)
{
    QString const path = _dir.filePath("later");
    // Built on a path that does not exist yet.
    ZEVA3DTop top(path);
    EXPECT_FALSE(top.isValid());
    EXPECT_TRUE(top.listSites().isEmpty());

    ASSERT_TRUE(QDir().mkdir(path));
    SampleData::writeProductFile(path + "/" + SampleData::productFileName(volumeSample()), volumeSample());
    // isValid turns true once the directory exists, with no refresh, so it looks at the directory
    // on each call. The file written into it is checked only after refresh.
    EXPECT_TRUE(top.isValid());
    top.refresh();

    EXPECT_EQ(top.listSites(), QStringList({"KORPPOO"}));
}

TEST_F(ZEVADirectoryBuildTest, AnEmptyPathIsNoDirectoryAndDoesNotStandForTheWorkingDirectory)
{
    _dir.write(volumeSample());
    QString const previous = QDir::currentPath();
    // The working directory is switched only around construction and set back at once. While
    // switched, it points at a directory holding a valid volume, so an empty path resolving to "."
    // would show up as a site.
    ASSERT_TRUE(QDir::setCurrent(_dir.path()));
    ZEVA3DTop top{QString()};
    QDir::setCurrent(previous);

    EXPECT_FALSE(top.isValid());
    EXPECT_TRUE(top.listSites().isEmpty());
}

}
