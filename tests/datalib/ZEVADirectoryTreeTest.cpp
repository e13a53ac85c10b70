// Node operations of the product index tree: levels, ownership, removal cascade, printing.

#include "ZEVADirectory.h"

#include "ZEVADirectoryTestSupport.h"

#include <gtest/gtest.h>

using namespace ZEVADirectoryTestSupport;

namespace {

// Each test gets a fresh temporary directory for product files, which is removed after the tree
// because members are destroyed in reverse order. It also gets a top node built with an empty
// path, so the tree starts with no children and the tests fill it themselves.
class ZEVADirectoryTreeTest : public ::testing::Test
{
protected:
    // A top without a directory: empty, filled by hand through addChild.
    ZEVADirectoryTreeTest()
        : _top(new ZEVA3DTop(QString()))
    {
    }

    // Writes the sample under the writer's own file name into the fixture directory and wraps that
    // path in a ZEVAFile. The file is really on disk, which a leaf needs in order to report itself
    // valid.
    ZEVAFile::CPtr writeFile(SampleData::SampleProduct const& sampleFile) const
    {
        return ZEVAFile::CPtr(new ZEVAFile(_dir.filePath(_dir.write(sampleFile))));
    }

    // site -> product -> configuration -> leaf with the file.
    ZEVADirectory::Ptr addPath(QString const& site, QString const& product, QString const& configuration,
                               QString const& time, ZEVAFile::CPtr const& file) const
    {
        // The site, product and configuration levels get an empty file pointer. Only the fourth
        // call makes a leaf, as the first test checks, and only it is given the file.
        ZEVAFile::CPtr const none;
        // Each addChild returns the node for that name, whether new or already there. Repeating a
        // path therefore walks the same nodes instead of building a second branch.
        return _top->addChild(site, none)->addChild(product, none)->addChild(configuration, none)->addChild(time, file);
    }

    // printSelf writes to stdout. gtest's capture has to start before the call, and
    // GetCapturedStdout both ends the capture and returns the text.
    static QString printed(ZEVADirectory const& node)
    {
        testing::internal::CaptureStdout();
        node.printSelf();
        return QString::fromStdString(testing::internal::GetCapturedStdout());
    }

    ProductDirectory _dir;
    ZEVA3DTop::Ptr _top;
};

// Four addChild levels below the top make a site, a product, a configuration and a leaf, in that
// order. Each node below the site reports the keys of its ancestors, and the leaf's name and time
// are the same string.
TEST_F(ZEVADirectoryTreeTest, EachLevelMakesTheNextNodeTypeWithKeysFromItsAncestors)
{
    ZEVAFile::CPtr const file = writeFile(volumeSample());
    ZEVADirectory::Ptr const node = addPath("SITE", "CAPPI", "Z", "240615140000", file);

    ZEVAFileLeaf::Ptr const leaf = boost::dynamic_pointer_cast<ZEVAFileLeaf>(node);
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->getSite(), "SITE");
    EXPECT_EQ(leaf->getProduct(), "CAPPI");
    EXPECT_EQ(leaf->getConfiguration(), "Z");
    EXPECT_EQ(leaf->getTime(), "240615140000");
    EXPECT_EQ(leaf->getName(), "240615140000");
    EXPECT_EQ(leaf->getFile(), file);
    EXPECT_EQ(leaf->getPath(), file->getPath());
    EXPECT_TRUE(leaf->isValid());

    // getParent hands back a plain pointer, so dynamic_cast checks the node type at each level on
    // the way up.
    auto* configuration = dynamic_cast<ZEVADirConfiguration*>(leaf->getParent());
    ASSERT_NE(configuration, nullptr);
    EXPECT_EQ(configuration->getSite(), "SITE");
    EXPECT_EQ(configuration->getProduct(), "CAPPI");
    auto* product = dynamic_cast<ZEVADirProduct*>(configuration->getParent());
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->getSite(), "SITE");
    auto* site = dynamic_cast<ZEVADirSite*>(product->getParent());
    ASSERT_NE(site, nullptr);
    EXPECT_TRUE(site->isValid());
    // The site hangs directly under the top; the top itself has no parent and an empty name.
    EXPECT_EQ(site->getParent(), _top.get());
    EXPECT_EQ(_top->getParent(), nullptr);
    EXPECT_EQ(_top->getName(), "");

    // A leaf has no children.
    EXPECT_FALSE(leaf->addChild("X", file));
    // A leaf refuses children: addChild returns an empty pointer and the child list stays empty.
    EXPECT_TRUE(leaf->getChildren().isEmpty());
}

// The second file differs only in raw type but is added under the same four names.
TEST_F(ZEVADirectoryTreeTest, AddingAnExistingNameReturnsTheExistingNodeAndTheLeafKeepsItsFirstFile)
{
    ZEVAFile::CPtr const first = writeFile(volumeSample());
    ZEVAFile::CPtr const second = writeFile(volumeSample("KORPPOO", SampleData::RAW_VELOCITY8));
    ZEVADirectory::Ptr const leaf = addPath("SITE", "CAPPI", "Z", "T1", first);

    // The same leaf object comes back, and it keeps the first file rather than the second.
    EXPECT_EQ(addPath("SITE", "CAPPI", "Z", "T1", second), leaf);
    EXPECT_EQ(boost::dynamic_pointer_cast<ZEVAFileLeaf>(leaf)->getFile(), first);
    EXPECT_EQ(_top->getChildrenNames(), QStringList({"SITE"}));
    // Only one leaf exists under the configuration, so the repeated add created nothing new.
    EXPECT_EQ(_top->findChildByName("SITE")->findChildByName("CAPPI")->findChildByName("Z")->getChildren().size(), 1);
}

// Names go in as "B", "A", "a" and come out ordered by code unit: 'A' (0x41) and 'B' (0x42) both
// sort before 'a' (0x61).
TEST_F(ZEVADirectoryTreeTest, ChildrenAreInCaseSensitiveCodeUnitOrderAndLookupsAreExact)
{
    for (char const* name : {"B", "A", "a"})
        _top->addChild(name, ZEVAFile::CPtr());

    EXPECT_EQ(_top->getChildrenNames(), QStringList({"A", "B", "a"}));
    EXPECT_TRUE(_top->findChildByName("a"));
    // Lookup matches exactly. "b" does not find "B", and "A*" is not taken as a wildcard.
    EXPECT_FALSE(_top->findChildByName("b"));
    EXPECT_FALSE(_top->findChildByName("A*"));
}

TEST_F(ZEVADirectoryTreeTest, RemovingTheLastChildRemovesEmptyAncestorsButNotTheTop)
{
    ZEVAFile::CPtr const file = writeFile(volumeSample());
    addPath("ONE", "CAPPI", "Z", "T1", file);
    addPath("ONE", "CAPPI", "V", "T1", file);
    addPath("TWO", "CAPPI", "Z", "T1", file);
    ZEVADirectory::Ptr const one = _top->findChildByName("ONE");
    ZEVADirectory::Ptr const cappi = one->findChildByName("CAPPI");

    // Z loses its only leaf, so Z itself is removed from CAPPI. CAPPI keeps V and so stays in the
    // tree.
    cappi->findChildByName("Z")->removeChild("T1");
    EXPECT_EQ(cappi->getChildrenNames(), QStringList({"V"}));

    // V's last leaf goes, which empties V, then CAPPI, then ONE, and each is removed in turn. The
    // top keeps TWO.
    cappi->findChildByName("V")->removeChild("T1");
    EXPECT_EQ(_top->getChildrenNames(), QStringList({"TWO"}));
    // The removed nodes left the tree: their parent pointers are no longer followed.
    EXPECT_EQ(one->getParent(), nullptr);
    EXPECT_EQ(cappi->getParent(), nullptr);
    // A detached product reads its site through its parent, so it now returns an empty site.
    EXPECT_EQ(boost::dynamic_pointer_cast<ZEVADirProduct>(cappi)->getSite(), "");

    ZEVADirectory* const twoZ = _top->findChildByName("TWO")->findChildByName("CAPPI")->findChildByName("Z").get();
    // This empties the whole TWO branch. The top is kept even though it ends with no children.
    twoZ->removeChild("T1");
    EXPECT_TRUE(_top->getChildren().isEmpty());
}

TEST_F(ZEVADirectoryTreeTest, RemovingAMissingNameChangesNothing)
{
    ZEVAFile::CPtr const file = writeFile(volumeSample());
    ZEVADirectory::Ptr const leaf = addPath("ONE", "CAPPI", "Z", "T1", file);
    ZEVADirectory* const configuration = leaf->getParent();

    // Removing a name that is not there is a no-op at every level: under the configuration, on a
    // leaf that has no children, and on the top.
    configuration->removeChild("T2");
    leaf->removeChild("T1");
    _top->removeChild("NONE");

    EXPECT_EQ(configuration->getChildrenNames(), QStringList({"T1"}));
    EXPECT_EQ(_top->getChildrenNames(), QStringList({"ONE"}));
}

TEST_F(ZEVADirectoryTreeTest, AHeldLeafOutlivesItsTreeWithKeysFileAndPath)
{
    ZEVAFile::CPtr const file = writeFile(volumeSample());
    ZEVAFileLeaf::Ptr const leaf = boost::dynamic_pointer_cast<ZEVAFileLeaf>(addPath("ONE", "CAPPI", "", "T1", file));
    ASSERT_TRUE(leaf);

    // This drops the fixture's reference to the tree. The leaf survives because the test still
    // holds it.
    _top.reset();

    EXPECT_EQ(leaf->getParent(), nullptr);
    // Unlike the detached product in the removal test, the leaf still answers its keys with no
    // ancestors left.
    EXPECT_EQ(leaf->getSite(), "ONE");
    EXPECT_EQ(leaf->getProduct(), "CAPPI");
    EXPECT_EQ(leaf->getConfiguration(), "");
    EXPECT_EQ(leaf->getTime(), "T1");
    EXPECT_EQ(leaf->getFile(), file);
    EXPECT_EQ(leaf->getPath(), file->getPath());
    // Printing a detached leaf no longer walks its former ancestors.
    EXPECT_TRUE(printed(*leaf).startsWith("\nname: T1\nparent: \n"));
}

TEST_F(ZEVADirectoryTreeTest, LeafValidityFollowsItsFile)
{
    ZEVADirectory::Ptr const withoutFile = addPath("ONE", "CAPPI", "Z", "T1", ZEVAFile::CPtr());
    // This ZEVAFile names a path that was never written.
    ZEVAFile::CPtr const missing(new ZEVAFile(_dir.filePath("missing.prd")));
    ZEVADirectory::Ptr const withMissingFile = addPath("ONE", "CAPPI", "Z", "T2", missing);

    // A leaf with no file is invalid and has an empty path; a leaf whose file is missing on disk
    // is also invalid.
    EXPECT_FALSE(withoutFile->isValid());
    EXPECT_EQ(boost::dynamic_pointer_cast<ZEVAFileLeaf>(withoutFile)->getPath(), "");
    EXPECT_FALSE(withMissingFile->isValid());
}

TEST_F(ZEVADirectoryTreeTest, PrintSelfWritesNameAncestorsAndFileDetails)
{
    SampleData::SampleProduct sampleFile = volumeSample();
    // The spacings are given distinct values so their order in the output can be checked. It
    // prints y first: 60000 x 50000 x 70000. xPoints 5 makes the width differ from the height of
    // 4.
    sampleFile.xSpacingCm = 50000;
    sampleFile.ySpacingCm = 60000;
    sampleFile.zSpacingCm = 70000;
    sampleFile.xPoints = 5;
    ZEVAFile::CPtr const file = writeFile(sampleFile);
    ZEVADirectory::Ptr const leaf = addPath("ONE", "CAPPI", "", "T1", file);

    // The parent line lists ancestor names nearest first, each after a dot; the empty
    // configuration and top names add nothing here. The file block follows a blank line.
    EXPECT_EQ(printed(*leaf), QString("\nname: T1\nparent: .CAPPI.ONE\n\n"
                                      "path: %1\n"
                                      "width, height, depth: 5 x 4 x 3\n"
                                      "scaling: 60000 x 50000 x 70000\n"
                                      "data item size: 1\n")
                                  .arg(file->getPath()));
    // An inner node prints only its name and parent line, with no file block.
    EXPECT_EQ(printed(*_top->findChildByName("ONE")->findChildByName("CAPPI")), "\nname: CAPPI\nparent: .ONE\n");
    // A leaf without a file prints no file block either.
    EXPECT_EQ(printed(*addPath("ONE", "CAPPI", "", "T2", ZEVAFile::CPtr())), "\nname: T2\nparent: .CAPPI.ONE\n");

    // A top built over a directory prints that directory's absolute path, and nothing about width,
    // scaling or item size.
    ZEVA2DTop const top(_dir.path());
    EXPECT_EQ(printed(top), QString("\nname: \nparent: \n\npath: %1\n").arg(QDir(_dir.path()).absolutePath()));
}

}
