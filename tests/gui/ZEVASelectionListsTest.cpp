/*
 * Checks how ZEVASelectionLists builds the site, 3D product and 2D product lists from an indexed
 * directory, an optional shown frame and the general settings. In live mode the current entry
 * prefers the shown frame, then the previous choice, then the stored setting, and lostChoice
 * carries the previous choice only when nothing matches while data is shown. In archive mode the
 * lists are built around the shown frame and are empty without one. The fixture writes two time
 * steps for two sites and builds the store after the files exist, and a third site can be made to
 * leave the index after its frame is shown. The last test covers splitting and joining product
 * strings.
 */
#include "ZEVASelectionLists.h"

#include "ZEVAAnimationTestSupport.h"

namespace {

// A fixed, recognisable mapping, so tests can check that each item's text was derived from its
// data string.
QString displayName(QString const& productString)
{
    return "name of " + productString;
}

// KORPPOO: Z and V volumes with MAX and SRI products at 10:00 and 10:30; VIHTI: V volumes and SRI
// products; GONE: one volume that leaves the directory once a frame of it is shown.
class SelectionListsTest : public ProductDirectoryTest
{
protected:
    // The base setup runs first; every file is written before makeStore() so the store indexes all
    // of them, and live mode is the default that archive tests switch off.
    void SetUp() override
    {
        ProductDirectoryTest::SetUp();
        for (int minutes : {0, 30}) {
            write3d(at(minutes), "KORPPOO", SampleData::RAW_DBZ8);
            write3d(at(minutes), "KORPPOO", SampleData::RAW_VELOCITY8);
            write2d(at(minutes), "KORPPOO", SampleData::PRODUCT_MAX);
            write2d(at(minutes), "KORPPOO", SampleData::PRODUCT_SRI);
            write3d(at(minutes), "VIHTI", SampleData::RAW_VELOCITY8);
            write2d(at(minutes), "VIHTI", SampleData::PRODUCT_SRI);
        }
        store = makeStore();
        settings->setLiveMode(true);
    }

    // The frame's key is the timestamp formatted as yyMMddhhmmss; with the default of 30 minutes
    // the frame shows the later of the two time steps written in SetUp.
    ZEVADataFrame::CPtr show(QString const& site, QString const& configuration, QString const& product2d,
                             int minutes = 30) const
    {
        QString const key = at(minutes).toString("yyMMddhhmmss");
        ZEVADataFrame::CPtr frame(
            new ZEVADataFrame(store, site, key, "CAPPI", configuration, product2d, settings->getTimeWindow(), 1.5));
        // A frame whose volume could not be loaded fails the calling test here instead of
        // producing a misleading list.
        EXPECT_TRUE(frame->getData3d());
        return frame;
    }

    // A shown frame whose site has left the index.
    ZEVADataFrame::CPtr showVanishedSite()
    {
        // The order matters: the file is indexed and its frame loaded before the file is removed,
        // and the wait for the index to drop it ensures the lists no longer see the site.
        QString const path = write3d(at(30), "GONE");
        EXPECT_TRUE(waitForIndex(store, path, true));
        ZEVADataFrame::CPtr const frame = show("GONE", "Z", QString());
        EXPECT_TRUE(QFile::remove(path));
        EXPECT_TRUE(waitForIndex(store, path, false));
        return frame;
    }

    // The default empty frame means nothing is shown.
    ZEVASelectionLists lists(ZEVADataFrame::CPtr shown = ZEVADataFrame::CPtr()) const
    {
        return ZEVASelectionLists(store, shown, settings);
    }

    static QString currentText(ZEVASelectionLists::List const& list)
    {
        // A current of -1 means no entry is chosen; it yields an empty string instead of reading
        // items.at(-1).
        return list.current < 0 ? QString() : list.items.at(list.current).text;
    }

    ZEVADataStore::Ptr store;
    // Created per fixture instance, so each test starts from default settings.
    ZEVAGeneralSettings::Ptr settings{new ZEVAGeneralSettings};
};

// Cases run in sequence on one fixture, each setting the stored site afresh; "nothing known"
// stores a site the index lacks, and with nothing shown no entry is chosen.
TEST_F(SelectionListsTest, LiveSitesPreferShownThenPreviousThenStoredSite)
{
    struct Case
    {
        char const* name;
        QString shownSite;
        QString previous;
        QString stored;
        QString expected;
    };
    for (Case const& c : {Case{"stored only", "", "", "VIHTI", "VIHTI"},
                          Case{"previous before stored", "", "VIHTI", "KORPPOO", "VIHTI"},
                          Case{"shown before previous", "KORPPOO", "VIHTI", "VIHTI", "KORPPOO"},
                          Case{"vanished previous falls back to stored", "KORPPOO", "LOST", "VIHTI", "KORPPOO"},
                          Case{"nothing known", "", "", "ELSEWHERE", ""}}) {
        SCOPED_TRACE(c.name);
        settings->setLiveSite(c.stored);
        ZEVADataFrame::CPtr const shown = c.shownSite.isEmpty() ? ZEVADataFrame::CPtr() : show(c.shownSite, "V", "");
        ZEVASelectionLists::List const sites = lists(shown).sites(c.previous);
        // Both indexed sites are listed in the same order whatever the choice.
        EXPECT_EQ(sites.texts(), (QStringList{"KORPPOO", "VIHTI"}));
        EXPECT_EQ(currentText(sites), c.expected);
        // No case here reports a lost choice, not even the vanished "LOST" one, because the shown
        // site matches first.
        EXPECT_TRUE(sites.lostChoice.isEmpty());
    }
}

// The shown frame's site GONE is no longer indexed, and neither the previous nor the stored site
// exists, so nothing is chosen and the previous choice is reported lost.
TEST_F(SelectionListsTest, LiveSiteLostOnlyWhenNothingMatchesWhileDataIsShown)
{
    settings->setLiveSite("ELSEWHERE");
    ZEVADataFrame::CPtr const shown = showVanishedSite();

    ZEVASelectionLists::List const sites = lists(shown).sites("LOST");
    EXPECT_EQ(sites.current, -1);
    EXPECT_EQ(sites.lostChoice, "LOST");

    // The same previous choice with nothing shown is not reported lost.
    EXPECT_TRUE(lists().sites("LOST").lostChoice.isEmpty());
}

// In archive mode the stored site is ignored: without a shown frame the list is empty, and with
// one it holds only that frame's site.
TEST_F(SelectionListsTest, ArchiveSitesHoldOnlyTheShownSite)
{
    settings->setLiveMode(false);
    settings->setLiveSite("VIHTI");

    EXPECT_TRUE(lists().sites("VIHTI").items.isEmpty());
    ZEVASelectionLists::List const sites = lists(show("KORPPOO", "Z", "MAX")).sites("VIHTI");
    EXPECT_EQ(sites.texts(), QStringList{"KORPPOO"});
    EXPECT_EQ(sites.current, 0);
}

// Items carry the product string as data and its display name as text; the previous choice is
// passed as display text while the stored setting is a product string. VIHTI has only V volumes,
// so a previous W choice is lost while a frame is shown but falls back to the stored V without
// one.
TEST_F(SelectionListsTest, LiveProducts3dFollowTheOrderOfPreference)
{
    struct Case
    {
        char const* name;
        QString site;
        QString shownConfiguration;
        QString previous;
        QString stored;
        QString expectedData;
        QString lost;
    };
    QString const nameV = displayName("CAPPI - V");
    for (Case const& c : {Case{"stored only", "KORPPOO", "", "", "CAPPI - Z", "CAPPI - Z", ""},
                          Case{"previous before stored", "KORPPOO", "", nameV, "CAPPI - Z", "CAPPI - V", ""},
                          Case{"shown before previous", "KORPPOO", "Z", nameV, "CAPPI - V", "CAPPI - Z", ""},
                          Case{"stored not listed", "KORPPOO", "", "", "CAPPI - W", "", ""},
                          Case{"vanished previous while shown", "VIHTI", "Z", "name of CAPPI - W", "CAPPI - V", "",
                               "name of CAPPI - W"},
                          Case{"vanished previous without data", "VIHTI", "", "name of CAPPI - W", "CAPPI - V",
                               "CAPPI - V", ""}}) {
        SCOPED_TRACE(c.name);
        settings->setLiveProduct3d(c.stored);
        ZEVADataFrame::CPtr const shown =
            c.shownConfiguration.isEmpty() ? ZEVADataFrame::CPtr() : show("KORPPOO", c.shownConfiguration, "MAX");
        ZEVASelectionLists::List const products = lists(shown).products3d(c.site, c.previous, displayName);
        for (ZEVASelectionLists::Item const& item : products.items)
            EXPECT_EQ(item.text, displayName(item.data));
        EXPECT_EQ(products.current < 0 ? QString() : products.items.at(products.current).data, c.expectedData);
        EXPECT_EQ(products.lostChoice, c.lost);
    }
    // KORPPOO has Z and V volumes, so two products; "K*" lists nothing, so the site is not matched
    // as a pattern.
    EXPECT_EQ(lists().products3d("KORPPOO", QString(), displayName).items.size(), 2);
    EXPECT_TRUE(lists().products3d("K*", QString(), displayName).items.isEmpty());
}

// Here both previous and stored are plain product names; VIHTI has only SRI, so a previous MAX is
// reported lost while a frame is shown even though the stored SRI is listed.
TEST_F(SelectionListsTest, LiveProducts2dFollowTheOrderOfPreference)
{
    struct Case
    {
        char const* name;
        QString site;
        QString shown2d;
        QString previous;
        QString stored;
        QString expected;
        QString lost;
    };
    for (Case const& c : {Case{"stored only", "KORPPOO", "", "", "SRI", "SRI", ""},
                          Case{"previous before stored", "KORPPOO", "", "MAX", "SRI", "MAX", ""},
                          Case{"shown before previous", "KORPPOO", "SRI", "MAX", "MAX", "SRI", ""},
                          Case{"vanished previous while shown", "VIHTI", "MAX", "MAX", "SRI", "", "MAX"},
                          Case{"vanished previous without data", "VIHTI", "", "MAX", "SRI", "SRI", ""}}) {
        SCOPED_TRACE(c.name);
        settings->setLiveProduct2d(c.stored);
        ZEVADataFrame::CPtr const shown = c.shown2d.isEmpty() ? ZEVADataFrame::CPtr() : show("KORPPOO", "Z", c.shown2d);
        ZEVASelectionLists::List const products = lists(shown).products2d(c.site, c.previous);
        EXPECT_EQ(currentText(products), c.expected);
        EXPECT_EQ(products.lostChoice, c.lost);
    }
}

// The site argument has no effect in archive mode; the shown frame's Z and MAX become current
// although the stored setting and the previous choice name V and SRI.
TEST_F(SelectionListsTest, ArchiveProductsLieNearTheShownDataAndIgnoreTheStoredSelection)
{
    settings->setLiveMode(false);
    settings->setLiveProduct3d("CAPPI - V");
    settings->setLiveProduct2d("SRI");
    EXPECT_TRUE(lists().products3d("KORPPOO", QString(), displayName).items.isEmpty());
    EXPECT_TRUE(lists().products2d("KORPPOO", QString()).items.isEmpty());

    ZEVADataFrame::CPtr const shown = show("KORPPOO", "Z", "MAX");
    ZEVASelectionLists::List const products3d = lists(shown).products3d("ignored", QString(), displayName);
    EXPECT_EQ(products3d.items.size(), 2);
    EXPECT_EQ(products3d.items.at(products3d.current).data, "CAPPI - Z");
    ZEVASelectionLists::List const products2d = lists(shown).products2d("ignored", "SRI");
    EXPECT_EQ(products2d.texts(), (QStringList{"MAX", "SRI"}));
    EXPECT_EQ(currentText(products2d), "MAX");

    // A previous 3D choice is still reported lost when the shown site has left the index.
    ZEVADataFrame::CPtr const vanished = showVanishedSite();
    ZEVASelectionLists::List const lost = lists(vanished).products3d("ignored", "name of CAPPI - W", displayName);
    EXPECT_EQ(lost.current, -1);
    EXPECT_EQ(lost.lostChoice, "name of CAPPI - W");
}

// A volume of a data kind without a configuration letter is indexed under an empty configuration:
// neither list offers it, and it is never given a display name.
TEST_F(SelectionListsTest, VolumesOfAnUnknownDataTypeAreNotListed)
{
    // The raw type is passed as a bare number; the test's own comment says such a volume is
    // indexed under an empty configuration.
    QString const unknown = write3d(at(30), "KORPPOO", 7);
    ASSERT_TRUE(waitForIndex(store, unknown, true));
    QStringList named;
    // Records every product string the lists ask to have named, so the test can show that the
    // empty configuration is never named.
    auto const namingDisplayName = [&](QString const& productString) {
        named << productString;
        return displayName(productString);
    };
    QStringList const expected{"CAPPI - V", "CAPPI - Z"};
    // Sorted so that the comparison does not depend on the order of the list.
    auto const listedData = [](ZEVASelectionLists::List const& list) {
        QStringList data;
        for (ZEVASelectionLists::Item const& item : list.items)
            data << item.data;
        data.sort();
        return data;
    };

    EXPECT_EQ(listedData(lists().products3d("KORPPOO", QString(), namingDisplayName)), expected);
    settings->setLiveMode(false);
    EXPECT_EQ(listedData(lists(show("KORPPOO", "Z", "MAX")).products3d("ignored", QString(), namingDisplayName)),
              expected);
    // Both the live and the archive call name the same strings, so duplicates are removed before
    // comparing.
    named.sort();
    named.removeDuplicates();
    EXPECT_EQ(named, expected);
}

TEST_F(SelectionListsTest, ProductStringSplitsIntoProductAndConfiguration)
{
    struct Case
    {
        QString text;
        bool matches;
        QString product;
        QString configuration;
    };
    // Only " - " with spaces separates the two parts; "CAPPI - " splits into an empty
    // configuration, and "CAPPI - Z X" is rejected. On every failure both outputs change from
    // "old" to empty.
    for (Case const& c : {Case{"CAPPI - Z", true, "CAPPI", "Z"}, Case{"CAPPI - ", true, "CAPPI", ""},
                          Case{"CAPPI-Z", false, "", ""}, Case{"CAPPI - Z X", false, "", ""},
                          Case{"", false, "", ""}}) {
        SCOPED_TRACE(c.text.toStdString());
        QString product = "old";
        QString configuration = "old";
        EXPECT_EQ(ZEVASelectionLists::splitProductString(c.text, &product, &configuration), c.matches);
        EXPECT_EQ(product, c.product);
        EXPECT_EQ(configuration, c.configuration);
    }
    EXPECT_EQ(ZEVASelectionLists::productString("CAPPI", "Z"), "CAPPI - Z");
}

}
