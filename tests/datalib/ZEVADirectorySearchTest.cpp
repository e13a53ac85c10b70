// Searches of the product index: patterns, time windows, latest leaves, lists and best partners.

#include "ZEVADirectory.h"

#include "TestLogCapture.h"
#include "ZEVADirectoryTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

using namespace ZEVADirectoryTestSupport;
using SampleData::RAW_DBZ8;
using SampleData::RAW_RAINRATE16;
using SampleData::RAW_VELOCITY8;
using SampleData::RAW_WIDTH8;

namespace {

// Reference time; every sample time in these tests is an offset from it in seconds.
QDateTime const T = baseTime();

// Each test starts with both trees on an empty directory and adds files through addFile, so each
// index holds only what the test added.
class ZEVADirectorySearchTest : public ::testing::Test
{
protected:
    // Members are constructed in declaration order and _dir comes first, so _dir.path() is ready
    // when the trees are built from it.
    ZEVADirectorySearchTest()
        : _top3d(_dir.path())
        , _top2d(_dir.path())
    {
    }

    // Volumes go to the 3D tree, single-level products to the 2D tree.
    ZEVAFileLeaf::Ptr addVolume(QString const& site, int rawType, QDateTime const& time)
    {
        return add(_top3d, volumeSample(site, rawType, time));
    }

    ZEVAFileLeaf::Ptr addFlat(QString const& site, int productType, int rawType, QDateTime const& time)
    {
        return add(_top2d, flatSample(site, productType, rawType, time));
    }

    // Writes the sample under its default name and requires addFile to accept it (0). Returns the
    // leaf looked up by that bare name; a refused file gives a test failure and a null pointer.
    ZEVAFileLeaf::Ptr add(ZEVADirTop& top, SampleData::SampleProduct const& sampleFile)
    {
        QString const name = _dir.write(sampleFile);
        EXPECT_EQ(top.addFile(name), 0) << name.toStdString();
        return top.findLeaf(name);
    }

    // Builds site/product/configuration/time from the leaf, the same form as the NodeMap keys
    // (checked in the pattern test). A null leaf gives "(none)", so case tables can state "no
    // result" as a string.
    static QString keyOf(ZEVAFileLeaf::Ptr const& leaf)
    {
        if (!leaf)
            return "(none)";
        return QStringList({leaf->getSite(), leaf->getProduct(), leaf->getConfiguration(), leaf->getTime()}).join("/");
    }

    ProductDirectory _dir;
    ZEVA3DTop _top3d;
    ZEVA2DTop _top2d;
};

TEST_F(ZEVADirectorySearchTest, PatternsMatchWholeNamesWithoutRegardToCase)
{
    addVolume("KORPPOO", RAW_DBZ8, T);
    addVolume("KORPPOO", RAW_VELOCITY8, T);
    addVolume("KUOPIO", RAW_DBZ8, T.addSecs(60));
    addVolume("VANTAA", RAW_WIDTH8, T);
    QString const kz = resultKey("KORPPOO", "CAPPI", "Z", T);
    QString const kv = resultKey("KORPPOO", "CAPPI", "V", T);
    QString const uz = resultKey("KUOPIO", "CAPPI", "Z", T.addSecs(60));
    // The time comes last in a key, so keys sort by site, then product, then configuration: kv
    // precedes kz.
    QString const vw = resultKey("VANTAA", "CAPPI", "W", T);

    struct Case
    {
        char const* site;
        char const* product;
        char const* configuration;
        QString time;
        QStringList expected;
    };
    // Every field accepts the *, ? and [set] wildcards, matched against the whole name without
    // regard to case. "KORPPO" misses KORPPOO and "PPI" misses CAPPI because the pattern must
    // cover all of the name. A time pattern with its first eight characters fixed and four ? after
    // them matches both T and one minute later.
    Case const cases[] = {
        {"*", "*", "*", "*", {kv, kz, uz, vw}},
        {"korppoo", "cappi", "z", "*", {kz}},
        {"K*", "*", "*", "*", {kv, kz, uz}},
        {"?ANTAA", "*", "*", "*", {vw}},
        {"*", "*", "[vw]", "*", {kv, vw}},
        {"*", "*", "*", timeKey(T), {kv, kz, vw}},
        {"*", "*", "*", timeKey(T).left(8) + "????", {kv, kz, uz, vw}},
        {"KORPPO", "*", "*", "*", {}},
        {"*", "PPI", "*", "*", {}},
    };
    for (Case const& c : cases) {
        ZEVADirectory::NodeMap const found = _top3d.findLeaves(c.site, c.product, c.configuration, c.time);
        EXPECT_EQ(found.keys(), c.expected) << c.site << " " << c.product << " " << c.configuration;
        // Each value is a leaf whose own fields rebuild its key.
        for (auto it = found.constBegin(); it != found.constEnd(); ++it)
            EXPECT_EQ(keyOf(boost::dynamic_pointer_cast<ZEVAFileLeaf>(it.value())), it.key());
    }

    // findLeaf takes names, not patterns: it matches exactly and case-sensitively, so a lower-case
    // site or a wildcard finds nothing.
    EXPECT_TRUE(_top3d.findLeaf("KORPPOO", "CAPPI", "Z", timeKey(T)));
    EXPECT_FALSE(_top3d.findLeaf("korppoo", "CAPPI", "Z", timeKey(T)));
    EXPECT_FALSE(_top3d.findLeaf("K*", "CAPPI", "Z", timeKey(T)));
}

// Site names are searched literally: wildcard characters in a name match only themselves.
TEST_F(ZEVADirectorySearchTest, LiteralPatternsMatchOnlyTheirOwnName)
{
    // Each name but KOR holds a wildcard character. Unescaped, "K*R" would match KOR, K*R, K?R,
    // K[R and K]R alike.
    QStringList const sites = {"KOR", "K*R", "K?R", "K[R", "K]R", "[O]"};
    for (QString const& site : sites)
        addVolume(site, RAW_DBZ8, T);
    for (QString const& site : sites) {
        ZEVADirectory::NodeMap const found =
            _top3d.findLeaves(ZEVADirTop::literalPattern(site), "*", "*", "*");
        EXPECT_EQ(found.keys(), QStringList{resultKey(site, "CAPPI", "Z", T)}) << site.toStdString();
    }
    // literalPattern escapes the wildcards but matching stays case-insensitive: "kor" finds KOR
    // and none of the others.
    EXPECT_EQ(_top3d.findLeaves(ZEVADirTop::literalPattern("kor"), "*", "*", "*").size(), 1);
}

TEST_F(ZEVADirectorySearchTest, TimeWindowIncludesBothEndsOfHalfTheWindowRoundedDown)
{
    // Files one second either side of the 300-second edge.
    QList<int> const offsets = {-301, -300, -1, 0, 1, 300, 301};
    for (int offset : offsets)
        addVolume("KORPPOO", RAW_DBZ8, T.addSecs(offset));
    // VANTAA at T is kept out by the site pattern; the window does not override it.
    addVolume("VANTAA", RAW_DBZ8, T);

    struct Case
    {
        int window;
        QList<int> expectedOffsets;
    };
    // A file counts when its distance from T is at most half the window, rounded down. 600 and 601
    // both give 300, so ±301 stay out, while 602 gives 301 and takes them in. A window of 2 gives
    // 1. Windows of 1 and 0 give 0, only T itself. A negative window matches nothing.
    Case const cases[] = {
        {600, {-300, -1, 0, 1, 300}},
        {601, {-300, -1, 0, 1, 300}},
        {602, {-301, -300, -1, 0, 1, 300, 301}},
        {2, {-1, 0, 1}},
        {1, {0}},
        {0, {0}},
        {-600, {}},
    };
    for (Case const& c : cases) {
        QStringList expected;
        for (int offset : c.expectedOffsets)
            expected << resultKey("KORPPOO", "CAPPI", "Z", T.addSecs(offset));
        EXPECT_EQ(_top3d.findLeaves("KORPPOO", "*", "*", T, c.window).keys(), expected) << c.window;
    }
    // The instant counts, not the time zone it is written in.
    EXPECT_EQ(_top3d.findLeaves("KORPPOO", "*", "*", T.toOffsetFromUtc(7200), 1).keys(),
              QStringList({resultKey("KORPPOO", "CAPPI", "Z", T)}));
    // A null time gives no result even with a wide window.
    EXPECT_TRUE(_top3d.findLeaves("*", "*", "*", QDateTime(), 600).isEmpty());
}

TEST_F(ZEVADirectorySearchTest, LatestLeavesAreNotInTheFutureAndYoungerThanTheWindow)
{
    // The search reads the clock itself: repeat until writing and searching fit in one second.
    for (int attempt = 0; attempt < 5; ++attempt) {
        ProductDirectory dir;
        ZEVA3DTop top(dir.path());
        // All ages are measured from this one reading. If the clock reaches the next second before
        // the searches finish, the 3600-second edge has moved and the attempt is dropped.
        qint64 const now = QDateTime::currentSecsSinceEpoch();
        QDateTime const nowTime = QDateTime::fromSecsSinceEpoch(now, Qt::UTC);
        // Ages in seconds: -1 lies one second in the future, 3599 and 3600 straddle the one-hour
        // edge, and 7200 is two hours old.
        for (int age : {-1, 0, 3599, 3600, 7200})
            EXPECT_EQ(top.addFile(dir.write(volumeSample("KORPPOO", RAW_DBZ8, nowTime.addSecs(-age)))), 0);
        ZEVADirectory::NodeMap const lastHour = top.findLatestLeaves("KORPPOO", "CAPPI", "Z", 3600);
        ZEVADirectory::NodeMap const all = top.findLatestLeaves("*", "*", "*", 0);
        if (QDateTime::currentSecsSinceEpoch() != now)
            continue;

        auto key = [&](int age) { return resultKey("KORPPOO", "CAPPI", "Z", nowTime.addSecs(-age)); };
        // With a 3600-second window only ages 0 and 3599 remain. The future file is left out, and
        // age 3600 is not younger than the window. Keys sort oldest first.
        EXPECT_EQ(lastHour.keys(), QStringList({key(3599), key(0)}));
        // A window of 0 sets no age limit and keeps the future file too: all five come back.
        EXPECT_EQ(all.keys(), QStringList({key(7200), key(3600), key(3599), key(0), key(-1)}));
        // No velocity file exists, so the same window finds nothing.
        EXPECT_TRUE(top.findLatestLeaves("KORPPOO", "CAPPI", "V", 3600).isEmpty());
        return;
    }
    FAIL() << "the clock moved on during every attempt";
}

// Exactly three debug lines are expected, the window between a start and an end line, even on an
// empty index.
TEST_F(ZEVADirectorySearchTest, LatestLeavesLogItsCall)
{
    TestLogCapture log;
    _top3d.findLatestLeaves("*", "*", "*", 1800);
    EXPECT_EQ(log.lines(), QStringList({"D: ZEVADirTop::findLatestLeaves() called.", "D: timeWindow=1800",
                                        "D: ZEVADirTop::findLatestLeaves() finished."}));
}

TEST_F(ZEVADirectorySearchTest, ClosestMatchPrefersTheNearestAndOnTiesTheSmallerKey)
{
    ZEVAFileLeaf::Ptr const before = addFlat("KORPPOO", SampleData::PRODUCT_MAX, RAW_DBZ8, T.addSecs(-60));
    ZEVAFileLeaf::Ptr const after = addFlat("KORPPOO", SampleData::PRODUCT_MAX, RAW_DBZ8, T.addSecs(60));
    // nearer is one second closer to T than after.
    ZEVAFileLeaf::Ptr const nearer = addFlat("KORPPOO", SampleData::PRODUCT_MAX, RAW_DBZ8, T.addSecs(59));

    ZEVADirectory::NodeMap candidates = _top2d.findLeaves("*", "*", "*", "*");
    EXPECT_EQ(_top2d.findClosestMatch(candidates, T), nearer);
    candidates.remove(resultKey("KORPPOO", "MAX", "Z", T.addSecs(59)));
    // With nearer gone, before and after are both 60 seconds from T. Their keys differ only in
    // time, so the earlier key is smaller and wins.
    EXPECT_EQ(_top2d.findClosestMatch(candidates, T), before);
    // At T+1, after is 59 seconds away and before 61, so after wins.
    EXPECT_EQ(_top2d.findClosestMatch(candidates, T.addSecs(1)), after);
    // An empty map gives a null pointer.
    EXPECT_FALSE(_top2d.findClosestMatch(ZEVADirectory::NodeMap(), T));
}

// The volume is KORPPOO Z at T. A 2D partner must share its site and lie within half the window;
// its configuration need not match. VANTAA VIL at T, zero seconds away, is never chosen because
// its site differs.
TEST_F(ZEVADirectorySearchTest, Best2DMatchOfAVolume)
{
    ZEVAFileLeaf::Ptr const volume = addVolume("KORPPOO", RAW_DBZ8, T);
    addFlat("KORPPOO", SampleData::PRODUCT_MAX, RAW_DBZ8, T.addSecs(-60));
    addFlat("KORPPOO", SampleData::PRODUCT_MAX, RAW_RAINRATE16, T.addSecs(60));
    addFlat("KORPPOO", SampleData::PRODUCT_SRI, RAW_RAINRATE16, T.addSecs(400));
    addFlat("KORPPOO", SampleData::PRODUCT_VIL, RAW_DBZ8, T.addSecs(240));
    addFlat("KORPPOO", SampleData::PRODUCT_VIL, RAW_VELOCITY8, T.addSecs(-120));
    addFlat("VANTAA", SampleData::PRODUCT_VIL, RAW_DBZ8, T);

    struct Case
    {
        char const* product;
        int window;
        QString expected;
    };
    // VIL V at -120 beats VIL Z at +240. SRI at +400 is outside window 600 (half 300) but inside
    // 800 (half 400, inclusive). Window 100 allows only 50 seconds, so both MAX files at 60 fail.
    // "*" picks MAX R over VIL V at 120 seconds. Product patterns match without regard to case.
    Case const cases[] = {
        // Equally near: configuration "R" sorts before "Z".
        {"MAX", 600, resultKey("KORPPOO", "MAX", "R", T.addSecs(60))},
        {"max", 600, resultKey("KORPPOO", "MAX", "R", T.addSecs(60))},
        {"VIL", 600, resultKey("KORPPOO", "VIL", "V", T.addSecs(-120))},
        {"SRI", 600, "(none)"},
        {"SRI", 800, resultKey("KORPPOO", "SRI", "R", T.addSecs(400))},
        {"MAX", 100, "(none)"},
        {"PPI", 600, "(none)"},
        {"*", 600, resultKey("KORPPOO", "MAX", "R", T.addSecs(60))},
    };
    for (Case const& c : cases)
        EXPECT_EQ(keyOf(_top2d.findBestMatching2DFile(volume, c.product, c.window)), c.expected)
            << c.product << " " << c.window;
}

TEST_F(ZEVADirectorySearchTest, Best3DMatchesOfAVolumeAndOfA2DProduct)
{
    ZEVAFileLeaf::Ptr const volume = addVolume("KORPPOO", RAW_DBZ8, T);
    addVolume("KORPPOO", RAW_VELOCITY8, T.addSecs(-120));
    addVolume("KORPPOO", RAW_VELOCITY8, T.addSecs(100));
    addVolume("KORPPOO", RAW_DBZ8, T.addSecs(200));
    addVolume("VANTAA", RAW_VELOCITY8, T);
    // A 2D product at T+170, the starting point for find3DFileMatching2DFile.
    ZEVAFileLeaf::Ptr const max = addFlat("KORPPOO", SampleData::PRODUCT_MAX, RAW_DBZ8, T.addSecs(170));

    struct Case
    {
        ZEVAFileLeaf::Ptr given;
        bool fromVolume;
        char const* configuration;
        int window;
        QString expected;
    };
    // From the volume, "V" picks the velocity volume at +100 (100 seconds) over the one at -120.
    // "*" returns the volume itself at distance zero. Window 100 allows 50 seconds, too few for
    // either velocity volume. From MAX at +170 the distances are Z@T 170, Z@+200 30, V@+100 70 and
    // V@-120 290. So "Z" and "*" give Z@+200, "V" gives V@+100, and window 40 (20 seconds) falls
    // short of the nearest 30.
    Case const cases[] = {
        {volume, true, "V", 600, resultKey("KORPPOO", "CAPPI", "V", T.addSecs(100))},
        {volume, true, "*", 600, resultKey("KORPPOO", "CAPPI", "Z", T)},
        {volume, true, "V", 100, "(none)"},
        {volume, true, "W", 600, "(none)"},
        {max, false, "Z", 600, resultKey("KORPPOO", "CAPPI", "Z", T.addSecs(200))},
        {max, false, "*", 600, resultKey("KORPPOO", "CAPPI", "Z", T.addSecs(200))},
        {max, false, "V", 600, resultKey("KORPPOO", "CAPPI", "V", T.addSecs(100))},
        {max, false, "Z", 40, "(none)"},
    };
    for (Case const& c : cases) {
        ZEVAFileLeaf::Ptr const found = c.fromVolume ? _top3d.findBestMatching3DFile(c.given, c.configuration, c.window)
                                                     : _top3d.find3DFileMatching2DFile(c.given, c.configuration, c.window);
        EXPECT_EQ(keyOf(found), c.expected) << keyOf(c.given).toStdString() << " " << c.configuration << " " << c.window;
    }
}

TEST_F(ZEVADirectorySearchTest, SitesAndProductListsInKeyOrderOfFirstAppearance)
{
    {
        TestLogCapture log;
        EXPECT_TRUE(_top2d.listSites().isEmpty());
        EXPECT_TRUE(_top2d.listProductsForSite("KORPPOO", false).isEmpty());
        // Empty results still log a heading and one placeholder line each.
        EXPECT_EQ(log.lines(), QStringList({"D: Available sites:", "D:  - (no sites found)",
                                            "D: Products for site=KORPPOO:", "D:  - (no products found)"}));
    }
    addFlat("VANTAA", SampleData::PRODUCT_VIL, RAW_DBZ8, T);
    addFlat("KORPPOO", SampleData::PRODUCT_SRI, RAW_RAINRATE16, T);
    addFlat("KORPPOO", SampleData::PRODUCT_MAX, RAW_DBZ8, T);
    addFlat("KORPPOO", SampleData::PRODUCT_MAX, RAW_DBZ8, T.addSecs(300));
    addFlat("KORPPOO", SampleData::PRODUCT_MAX, RAW_RAINRATE16, T);
    addFlat("KORPPOO", SampleData::PRODUCT_CAPPI, RAW_DBZ8, T.addSecs(1));
    // These volumes are indexed in the 3D tree only; the CAPPI in the 2D lists comes from the
    // single-level CAPPI added above.
    addVolume("KORPPOO", RAW_DBZ8, T);
    addVolume("KORPPOO", RAW_VELOCITY8, T);
    // Its keys sort before those of KORPPOO: "-" comes before "/".
    addFlat("KORPPOO-2", SampleData::PRODUCT_VIL, RAW_DBZ8, T.addSecs(2));

    struct Case
    {
        ZEVADirTop const* top;
        char const* site;
        bool withConfiguration;
        QStringList expected;
    };
    // Products are listed in key order, each once. For "*", KORPPOO-2's VIL comes first, then
    // KORPPOO's CAPPI, MAX and SRI, and VANTAA's VIL is not repeated. With configuration the pair
    // is the unit, so MAX appears as both "MAX - R" and "MAX - Z". The 3D tree without
    // configuration gives "CAPPI" once for two volumes. "KORPPOO" leaves KORPPOO-2 out because
    // site patterns match whole names.
    Case const cases[] = {
        {&_top2d, "KORPPOO", false, {"CAPPI", "MAX", "SRI"}},
        {&_top2d, "korppoo", true, {"CAPPI - Z", "MAX - R", "MAX - Z", "SRI - R"}},
        {&_top2d, "*", false, {"VIL", "CAPPI", "MAX", "SRI"}},
        {&_top2d, "KORPPOO-?", true, {"VIL - Z"}},
        {&_top2d, "HELSINKI", false, {}},
        {&_top3d, "KORPPOO", true, {"CAPPI - V", "CAPPI - Z"}},
        {&_top3d, "KORPPOO", false, {"CAPPI"}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.top->listProductsForSite(c.site, c.withConfiguration), c.expected)
            << c.site << " " << c.withConfiguration;

    TestLogCapture log;
    // With entries present, each site or product is logged on its own line under its heading.
    EXPECT_EQ(_top2d.listSites(), QStringList({"KORPPOO", "KORPPOO-2", "VANTAA"}));
    EXPECT_EQ(_top3d.listProductsForSite("KORPPOO", true), QStringList({"CAPPI - V", "CAPPI - Z"}));
    EXPECT_EQ(log.lines(), QStringList({"D: Available sites:", "D:  - KORPPOO", "D:  - KORPPOO-2", "D:  - VANTAA",
                                        "D: Products for site=KORPPOO:", "D:  - CAPPI - V", "D:  - CAPPI - Z"}));
}

TEST_F(ZEVADirectorySearchTest, ProductsMatchingALeafAreThoseOfItsSiteWithinTheWindow)
{
    ZEVAFileLeaf::Ptr const volume = addVolume("KORPPOO", RAW_DBZ8, T);
    addFlat("KORPPOO", SampleData::PRODUCT_MAX, RAW_DBZ8, T.addSecs(100));
    addFlat("KORPPOO", SampleData::PRODUCT_MAX, RAW_DBZ8, T.addSecs(-100));
    addFlat("KORPPOO", SampleData::PRODUCT_SRI, RAW_RAINRATE16, T.addSecs(400));
    addFlat("VANTAA", SampleData::PRODUCT_VIL, RAW_DBZ8, T);

    // The volume is KORPPOO at T. Window 600 (±300) takes both MAX files at ±100, listed once, and
    // leaves out SRI at +400 and VANTAA's VIL. Window 1000 (±500) adds SRI.
    EXPECT_EQ(_top2d.findAllMatchingProducts(volume, 600, false), QStringList({"MAX"}));
    EXPECT_EQ(_top2d.findAllMatchingProducts(volume, 1000, true), QStringList({"MAX - Z", "SRI - R"}));
    // The 3D tree finds the volume itself.
    EXPECT_EQ(_top3d.findAllMatchingProducts(volume, 0, true), QStringList({"CAPPI - Z"}));
    // A null leaf yields an empty list.
    EXPECT_TRUE(_top2d.findAllMatchingProducts(ZEVAFileLeaf::CPtr(), 600, false).isEmpty());

    TestLogCapture log;
    _top2d.findAllMatchingProducts(volume, 1000, false);
    // One "New product" line per distinct name, so MAX is logged once for its two files.
    EXPECT_EQ(log.lines(), QStringList({"D:     New product: MAX", "D:     New product: SRI"}));
}

// Readers search at the same time under a shared lock while a writer adds and removes files under
// the exclusive lock; what a reader took away stays usable after the lock is released.
TEST_F(ZEVADirectorySearchTest, ConcurrentReadersUnderTheIndexLockKeepUsableLeaves)
{
    // 40 volumes one minute apart, alternating sites by parity, with velocity when i is a multiple
    // of 3 and Z otherwise. Each has its own time, so all 40 keys differ.
    QStringList names;
    for (int i = 0; i < 40; ++i)
        names << _dir.write(volumeSample(i % 2 ? "KORPPOO" : "VANTAA", i % 3 ? RAW_DBZ8 : RAW_VELOCITY8,
                                       T.addSecs(60 * i)));
    // Built after the files exist, so construction indexes all 40.
    ZEVA3DTop top(_dir.path());
    // The test supplies the lock, and every index call below is made while holding it.
    std::shared_mutex lock;
    std::atomic<bool> done(false);
    std::atomic<int> mismatches(0);

    std::thread writer([&] {
        for (int round = 0; round < 20; ++round)
            for (QString const& name : names) {
                // Removal and re-adding happen under one exclusive hold, so readers only ever see
                // the index with the file present.
                std::unique_lock<std::shared_mutex> locked(lock);
                top.removeFile(name);
                top.addFile(name);
            }
        done = true;
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r)
        readers.emplace_back([&] {
            while (!done) {
                ZEVADirectory::NodeMap found;
                ZEVAFileLeaf::Ptr best;
                {
                    std::shared_lock<std::shared_mutex> locked(lock);
                    // Window 1200 around T+1200 allows 600 seconds, which covers files with i from
                    // 10 to 30.
                    found = top.findLeaves("*", "*", "[ZV]", T.addSecs(1200), 1200);
                    best = top.findClosestMatch(found, T.addSecs(1200));
                    top.listProductsForSite("KORPPOO", true);
                }
                // These checks run after the shared lock is released, while the writer may already
                // have replaced these leaves; the held pointers must still give matching keys and
                // paths.
                for (auto it = found.constBegin(); it != found.constEnd(); ++it) {
                    ZEVAFileLeaf::Ptr const leaf = boost::dynamic_pointer_cast<ZEVAFileLeaf>(it.value());
                    if (!leaf || keyOf(leaf) != it.key() || !leaf->getFile()->getPath().endsWith(".prd"))
                        ++mismatches;
                }
                // The chosen leaf must lie inside the searched window.
                if (best && best->getFile()->getDataTime().secsTo(T.addSecs(1200)) > 600)
                    ++mismatches;
            }
        });
    writer.join();
    for (std::thread& reader : readers)
        reader.join();

    EXPECT_EQ(mismatches, 0);
    // After the writer's last round every file is indexed again, one leaf per file.
    EXPECT_EQ(top.findLeaves("*", "*", "*", "*").size(), names.size());
}

}
