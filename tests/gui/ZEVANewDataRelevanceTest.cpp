/*
 * Tests ZEVANewDataRelevance, which takes a data store and an animation and counts how many added
 * files match the selected site and product, and how many animation frames use removed files.
 * SetUp writes 3D volumes and 2D products and builds the store. countAdded needs no frames.
 * countRemoved is checked on an empty animation, then after buildSequence makes three KORPPOO
 * CAPPI Z frames with the MAX product.
 */
#include "ZEVANewDataRelevance.h"

#include "ZEVAAnimationTestSupport.h"

namespace {

using VisualizationTestSupport::CountingObserver;

// Z and V volumes of KORPPOO and Z volumes of VIHTI every 30 minutes, one MAX and one SRI product of
// KORPPOO at 10:30.
class NewDataRelevanceTest : public ProductDirectoryTest
{
protected:
    void SetUp() override
    {
        ProductDirectoryTest::SetUp();
        for (int minutes : {0, 30, 60}) {
            z << write3d(at(minutes), "KORPPOO", SampleData::RAW_DBZ8);
            v << write3d(at(minutes), "KORPPOO", SampleData::RAW_VELOCITY8);
            other << write3d(at(minutes), "VIHTI", SampleData::RAW_DBZ8);
        }
        max = write2d(at(30), "KORPPOO", SampleData::PRODUCT_MAX);
        sri = write2d(at(30), "KORPPOO", SampleData::PRODUCT_SRI);
        // A file in the 3D directory that cannot be read as a volume.
        broken = writeBroken3d("KOR240615103000_CAPPI_Z_broken.prd");
        store = makeStore();
        // A one-hour window, in seconds, so the frames can reach back from at(60) to at(0).
        observer.settings->setTimeWindow(3600);
    }

    void buildSequence()
    {
        // Frames for the KORPPOO CAPPI Z volumes, paired with MAX, ending at at(60) and spanning
        // 3600 s: one frame each for the volumes at 0, 30 and 60 minutes.
        ASSERT_TRUE(animation.updateFrames(store, "KORPPOO", "CAPPI", "Z", "MAX", at(60), 3600, 0, true, false));
        ASSERT_EQ(animation.getFrameCount(), 3);
    }

    // Built anew at each call, so it sees the animation as it is at that moment.
    ZEVANewDataRelevance relevance() const { return ZEVANewDataRelevance(store, animation); }

    QStringList z, v, other;
    QString max, sri, broken;
    CountingObserver observer;
    ZEVAAnimation animation{&observer};
    ZEVADataStore::Ptr store;
};

TEST_F(NewDataRelevanceTest, AddedFileCountsForTheSelectedSiteAndProductOnly)
{
    struct Case
    {
        char const* name;
        ZEVANewDataRelevance::Kind kind;
        QStringList added;
        QString site;
        QString product;
        int expected;
    };
    // For example, z[0], v[0] and z[2] count 2, because the V volume is another configuration; the
    // site is compared case-sensitively, and a 3D product is named as "CAPPI - Z".
    auto const D3 = ZEVANewDataRelevance::DATA_3D;
    auto const D2 = ZEVANewDataRelevance::DATA_2D;
    for (Case const& c : {Case{"selected", D3, {z[1]}, "KORPPOO", "CAPPI - Z", 1},
                          Case{"each selected file", D3, {z[0], v[0], z[2]}, "KORPPOO", "CAPPI - Z", 2},
                          Case{"other configuration", D3, {v[1]}, "KORPPOO", "CAPPI - Z", 0},
                          Case{"other site", D3, {other[1]}, "KORPPOO", "CAPPI - Z", 0},
                          Case{"site compared exactly", D3, {z[1]}, "korppoo", "CAPPI - Z", 0},
                          Case{"nothing selected", D3, {z[1]}, "", "", 0},
                          Case{"broken file", D3, {broken}, "KORPPOO", "CAPPI - Z", 0},
                          Case{"file not in the directory", D3, {dir3d() + "/KOR240615120000_CAPPI_Z.prd"}, "KORPPOO",
                               "CAPPI - Z", 0},
                          Case{"2d selected", D2, {max, sri}, "KORPPOO", "MAX", 1},
                          Case{"2d of another product", D2, {sri}, "KORPPOO", "MAX", 0},
                          Case{"3d file among 2d", D2, {z[1]}, "KORPPOO", "CAPPI", 0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(relevance().countAdded(c.kind, c.added, c.site, c.product), c.expected);
    }
}

TEST_F(NewDataRelevanceTest, RemovedFileCountsOncePerFrameUsingIt)
{
    // With no frames, no removed file can count.
    EXPECT_EQ(relevance().countRemoved(ZEVANewDataRelevance::DATA_3D, z), 0) << "empty sequence";
    buildSequence();

    struct Case
    {
        char const* name;
        ZEVANewDataRelevance::Kind kind;
        QStringList removed;
        int expected;
    };
    // A 2D file counts once per frame using it, so MAX, which all three frames use, counts 3; for
    // z[0], z[2] and v[1], only the two Z files count.
    for (Case const& c : {Case{"file of a frame", ZEVANewDataRelevance::DATA_3D, {z[0]}, 1},
                          Case{"files of two frames", ZEVANewDataRelevance::DATA_3D, {z[0], z[2], v[1]}, 2},
                          Case{"file no frame uses", ZEVANewDataRelevance::DATA_3D, {v[0], other[0]}, 0},
                          Case{"2d file of every frame", ZEVANewDataRelevance::DATA_2D, {max}, 3},
                          Case{"2d file no frame uses", ZEVANewDataRelevance::DATA_2D, {sri}, 0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(relevance().countRemoved(c.kind, c.removed), c.expected);
    }
}

}
