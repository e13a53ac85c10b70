/*
 * Tests the 3D data selection dialog over a real product directory indexed by a data store. First
 * come the helpers that format time keys and name quantities; then the tree of sites,
 * configurations and times the dialog builds, which row starts current, when OK is enabled, and
 * which keys the dialog hands back after OK, Cancel, Enter or a double-click. Each fixture test
 * writes volume files into a fresh directory and builds a store over it. It then makes the dialog
 * with no frame or with the frame of a shown volume. Keys from the dialog's getters and from a
 * tree item's user-role data are compared as one value, and outline flattens the tree into
 * indented text so its whole shape is checked at once.
 */
#include "ZEVADataSelectionDialog.h"

#include "../datalib/ZEVADirectoryTestSupport.h"
#include "TestEnvironment.h"
#include "TestLogCapture.h"
#include "ZEVAApplication.h"
#include "ZEVAConfig.h"
#include "ZEVADataFrame.h"
#include "ZEVADataStore.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace ZEVADirectoryTestSupport;

namespace {

// The four strings that identify a volume, compared together so one expectation checks all of
// them; PrintTo shows a failure as the four joined by slashes.
struct Keys
{
    QString site;
    QString product;
    QString configuration;
    QString time;

    bool operator==(Keys const& other) const
    {
        return site == other.site && product == other.product && configuration == other.configuration
            && time == other.time;
    }
};

void PrintTo(Keys const& keys, std::ostream* out)
{
    *out << QStringList({keys.site, keys.product, keys.configuration, keys.time}).join("/").toStdString();
}

Keys keysOf(ZEVADataSelectionDialog const& dialog)
{
    return {dialog.getSite(), dialog.getProduct(), dialog.getConfiguration(), dialog.getTime()};
}

Keys keysOf(QTreeWidgetItem const* item)
{
    // Columns 1 to 4 of an item hold site, product, configuration and time under Qt::UserRole,
    // while column 0 holds only the shown text.
    return {item->data(1, Qt::UserRole).toString(), item->data(2, Qt::UserRole).toString(),
            item->data(3, Qt::UserRole).toString(), item->data(4, Qt::UserRole).toString()};
}

// The tree as indented lines: sites, configurations two blanks in, leaves four.
QStringList outline(QTreeWidget const& tree)
{
    QStringList lines;
    // A std::function, so the lambda can call itself for each child; the indent grows by two
    // blanks per level.
    std::function<void(QTreeWidgetItem const*, QString const&)> walk = [&](QTreeWidgetItem const* item,
                                                                          QString const& indent) {
        lines << indent + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), indent + "  ");
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), QString());
    return lines;
}

QDateTime minutesLater(int minutes)
{
    // Offsets from the directory support's base time, so a minute count gives the same time key
    // and shown time as the volume written for it.
    return baseTime().addSecs(60 * minutes);
}

// A 3D directory indexed by a data store, and the dialog over it.
class ZEVADataSelectionDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QCoreApplication::setOrganizationName(ZEVAApplication::ORGANIZATION_NAME);
        QCoreApplication::setApplicationName("ZEVA3D");
        // _other holds the 2D, geo and cache paths the store is given, so only _dir3d holds
        // volumes.
        ASSERT_TRUE(_other.isValid());
    }

    // The config singleton is destroyed, so each test starts without the last test's settings.
    void TearDown() override { ZEVAConfig::destroy(); }

    QString writeVolume(QString const& site, int rawType, int minutes)
    {
        return _dir3d.write(volumeSample(site, rawType, minutesLater(minutes)));
    }

    ZEVADataStore::Ptr indexedStore()
    {
        ZEVADataStore::Ptr store(new ZEVADataStore(nullptr));
        store->setDirectories(_dir3d.path(), _other.filePath("2d"), _other.filePath("geo"), _other.filePath("cache"));
        return store;
    }

    // The frame of the shown reflectivity volume of the site at the given minute.
    static ZEVADataFrame::Ptr shownFrame(ZEVADataStore::Ptr const& store, QString const& site, int minutes)
    {
        ZEVADataFrame::Ptr frame(new ZEVADataFrame(store));
        frame->setSite(site);
        // The frame asks for CAPPI Z of the site at that minute; updateData3d must succeed, so the
        // volume must already be written and in the store's index.
        frame->setMoment(timeKey(minutesLater(minutes)), 300);
        frame->setDataParams3d("CAPPI", "Z");
        EXPECT_TRUE(frame->updateData3d());
        return frame;
    }

    static QTreeWidget* treeOf(ZEVADataSelectionDialog& dialog) { return dialog.findChild<QTreeWidget*>("treeWidget"); }
    static QPushButton* button(ZEVADataSelectionDialog& dialog, char const* name)
    {
        return dialog.findChild<QPushButton*>(name);
    }

    ProductDirectory _dir3d;
    QTemporaryDir _other;
};

TEST(ZEVADataSelectionDialogFormat, TimeKeysReadAsDateAndTimeWithCenturyPivotAt70)
{
    struct Case
    {
        char const* timeKey;
        char const* shown;
    };
    // Years 00 to 70 read as 20xx and 71 to 99 as 19xx. Non-digits are copied into the year after
    // "20". A short key leaves its missing fields empty around the separators. Characters past the
    // twelfth are ignored.
    Case const cases[] = {
        {"100523143000", "2010-05-23 14:30:00"},
        {"000101000000", "2000-01-01 00:00:00"},
        {"701231235959", "2070-12-31 23:59:59"},
        {"710101000000", "1971-01-01 00:00:00"},
        {"991231120000", "1999-12-31 12:00:00"},
        {"AB0523143000", "20AB-05-23 14:30:00"},
        {"1005", "2010-05- ::"},
        {"", "20-- ::"},
        {"100523143000EXTRA", "2010-05-23 14:30:00"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(formatFileTimeStamp(c.timeKey), QString(c.shown)) << c.timeKey;
}

TEST(ZEVADataSelectionDialogTypeNames, ConfigurationKeysAndProductEntriesNameTheirQuantity)
{
    struct Case
    {
        char const* name;
        char const* shown;
    };
    Case const cases[] = {
        {"Z", "Reflectivity"},     {"CAPPI - Z", "Reflectivity"},     {"W", "Spectrum width"},
        {"CAPPI - W", "Spectrum width"}, {"R", "Rainfall rate"},    {"CAPPI - R", "Rainfall rate"},
        {"V", "Radial velocity"},  {"CAPPI - V", "Radial velocity"},
    };
    // Known keys and "CAPPI - " entries must map without logging an unknown type.
    TestLogCapture log;
    for (Case const& c : cases)
        EXPECT_EQ(ZEVADataSelectionDialog::zevaTypeToName(c.name), QString(c.shown)) << c.name;
    EXPECT_FALSE(log.anyLineContains("Unknown data type"));
}

TEST(ZEVADataSelectionDialogTypeNames, OtherNamesAreLoggedAsErrorsAndShownAsGiven)
{
    // Lower case, a dash without blanks, another prefix, an unknown letter and the empty string
    // are each returned unchanged, with the error line logged.
    for (char const* name : {"z", "CAPPI-Z", "MAX - Z", "CAPPI - z", "X", ""}) {
        TestLogCapture log;
        EXPECT_EQ(ZEVADataSelectionDialog::zevaTypeToName(name), QString(name));
        EXPECT_TRUE(log.hasLine("E: ZEVADataSelectionDialog::zevaTypeToName(): Unknown data type.")) << name;
    }
}

TEST_F(ZEVADataSelectionDialogTest, TreeListsSitesThenConfigurationsByKeyThenTimesOldestFirst)
{
    // Volumes are written out of order, including one a day later and a flat sample; the flat
    // sample adds no row to the expected outline.
    writeVolume("VANTAA", SampleData::RAW_WIDTH8, 0);
    writeVolume("VANTAA", SampleData::RAW_RAINRATE16, 0);
    writeVolume("KORPPOO", SampleData::RAW_DBZ8, 5);
    writeVolume("KORPPOO", SampleData::RAW_DBZ8, 0);
    writeVolume("KORPPOO", SampleData::RAW_VELOCITY8, 0);
    writeVolume("KORPPOO", SampleData::RAW_DBZ8, 24 * 60);
    _dir3d.write(flatSample("KORPPOO"));

    ZEVADataSelectionDialog dialog(indexedStore(), ZEVADataFrame::Ptr(), nullptr);
    QTreeWidget* tree = treeOf(dialog);
    ASSERT_TRUE(tree);
    EXPECT_EQ(outline(*tree), (QStringList{
                                  "KORPPOO",
                                  "  Radial velocity",
                                  "    2024-06-15 14:00:00",
                                  "  Reflectivity",
                                  "    2024-06-15 14:00:00",
                                  "    2024-06-15 14:05:00",
                                  "    2024-06-16 14:00:00",
                                  "VANTAA",
                                  "  Rainfall rate",
                                  "    2024-06-15 14:00:00",
                                  "  Spectrum width",
                                  "    2024-06-15 14:00:00",
                              }));
    // One visible column: the keys live only in the items' user-role data.
    EXPECT_EQ(tree->columnCount(), 1);
    EXPECT_EQ(dialog.windowTitle(), QString("3D data selector"));

    // Row 0 is KORPPOO; its child 1 is Reflectivity, whose child 1 is the minute-5 volume.
    QTreeWidgetItem* site = tree->topLevelItem(0);
    QTreeWidgetItem* configuration = site->child(1);
    QTreeWidgetItem* leaf = configuration->child(1);
    // Site and configuration rows are only enabled, not selectable; leaves are selectable.
    EXPECT_EQ(site->flags(), Qt::ItemFlags(Qt::ItemIsEnabled));
    EXPECT_EQ(configuration->flags(), Qt::ItemFlags(Qt::ItemIsEnabled));
    EXPECT_TRUE(leaf->flags().testFlag(Qt::ItemIsSelectable));
    EXPECT_EQ(keysOf(leaf), (Keys{"KORPPOO", "CAPPI", "Z", timeKey(minutesLater(5))}));
    // Without a shown frame no row starts current.
    EXPECT_EQ(tree->currentItem(), nullptr);
}

TEST_F(ZEVADataSelectionDialogTest, VolumeWithoutConfigurationLetterStaysSelectableUnderItsKey)
{
    writeVolume("KORPPOO", 7, 0);
    TestLogCapture log;

    ZEVADataSelectionDialog dialog(indexedStore(), ZEVADataFrame::Ptr(), nullptr);
    // The expected outline shows this raw type under a configuration row with an empty name, the
    // name zevaTypeToName returns after logging the error.
    EXPECT_EQ(outline(*treeOf(dialog)), (QStringList{"KORPPOO", "  ", "    2024-06-15 14:00:00"}));
    EXPECT_TRUE(log.hasLine("E: ZEVADataSelectionDialog::zevaTypeToName(): Unknown data type."));
    EXPECT_TRUE(treeOf(dialog)->topLevelItem(0)->child(0)->child(0)->flags().testFlag(Qt::ItemIsSelectable));
}

TEST_F(ZEVADataSelectionDialogTest, ShownVolumeIsCurrentButNotSelectedAndOkHandsItBack)
{
    writeVolume("KORPPOO", SampleData::RAW_DBZ8, 0);
    writeVolume("KORPPOO", SampleData::RAW_DBZ8, 5);
    writeVolume("KORPPOO", SampleData::RAW_VELOCITY8, 5);
    ZEVADataStore::Ptr store = indexedStore();

    // The shown frame's leaf becomes current without being selected, and the dialog's keys start
    // as that volume's.
    ZEVADataSelectionDialog dialog(store, shownFrame(store, "KORPPOO", 5), nullptr);
    Keys const shown{"KORPPOO", "CAPPI", "Z", timeKey(minutesLater(5))};
    EXPECT_EQ(keysOf(dialog), shown);
    QTreeWidget* tree = treeOf(dialog);
    ASSERT_TRUE(tree->currentItem());
    EXPECT_EQ(keysOf(tree->currentItem()), shown);
    EXPECT_TRUE(tree->selectedItems().isEmpty());
    EXPECT_TRUE(button(dialog, "okButton")->isEnabled());

    dialog.show();
    // OK with no change accepts, closes the dialog and keeps the start keys.
    QTest::mouseClick(button(dialog, "okButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(keysOf(dialog), shown);
}

TEST_F(ZEVADataSelectionDialogTest, OkFollowsWhetherTheCurrentRowIsAVolume)
{
    writeVolume("KORPPOO", SampleData::RAW_DBZ8, 0);
    ZEVADataSelectionDialog dialog(indexedStore(), ZEVADataFrame::Ptr(), nullptr);
    QTreeWidget* tree = treeOf(dialog);
    QPushButton* ok = button(dialog, "okButton");
    QTreeWidgetItem* site = tree->topLevelItem(0);
    QTreeWidgetItem* configuration = site->child(0);
    QTreeWidgetItem* leaf = configuration->child(0);

    // With no frame nothing is current, yet OK starts enabled; a branch row disables it and a
    // volume row enables it again.
    EXPECT_TRUE(ok->isEnabled());
    tree->setCurrentItem(site);
    EXPECT_FALSE(ok->isEnabled());
    tree->setCurrentItem(leaf);
    EXPECT_TRUE(ok->isEnabled());
    tree->setCurrentItem(configuration);
    EXPECT_FALSE(ok->isEnabled());
}

TEST_F(ZEVADataSelectionDialogTest, SelectedVolumeIsHandedBackOnlyWhenAccepted)
{
    writeVolume("KORPPOO", SampleData::RAW_DBZ8, 0);
    writeVolume("KORPPOO", SampleData::RAW_DBZ8, 5);
    writeVolume("VANTAA", SampleData::RAW_VELOCITY8, 10);
    ZEVADataStore::Ptr store = indexedStore();
    Keys const shown{"KORPPOO", "CAPPI", "Z", timeKey(minutesLater(5))};
    Keys const other{"VANTAA", "CAPPI", "V", timeKey(minutesLater(10))};

    for (char const* buttonName : {"cancelButton", "okButton"}) {
        ZEVADataSelectionDialog dialog(store, shownFrame(store, "KORPPOO", 5), nullptr);
        QTreeWidget* tree = treeOf(dialog);
        // topLevelItem(1) is VANTAA; its only configuration and volume are the velocity volume at
        // minute 10.
        tree->setCurrentItem(tree->topLevelItem(1)->child(0)->child(0));
        dialog.show();
        QTest::mouseClick(button(dialog, buttonName), Qt::LeftButton);
        // Cancel must leave the shown volume's keys; only OK hands back the current row's.
        bool const accepted = QString(buttonName) == "okButton";
        EXPECT_EQ(dialog.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected)) << buttonName;
        EXPECT_EQ(keysOf(dialog), accepted ? other : shown) << buttonName;
    }
}

// The events of a real double-click: press, release, double-click, release.
void doubleClick(QWidget* widget, QPoint const& position)
{
    // Each event carries both local and global positions; the held buttons are none on a release
    // and the left button otherwise.
    QPoint const global = widget->mapToGlobal(position);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        Qt::MouseButtons const held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, position, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

// Enter on the row made current as the arrow keys do, or a double-click on the row.
void activate(QTreeWidget* tree, QTreeWidgetItem* item, bool byKey)
{
    // Every row stays expanded, so the rows below a branch keep a visible rectangle to click after
    // a branch has been double-clicked.
    tree->expandAll(); // a double-click also folds a branch
    tree->setCurrentItem(item);
    if (byKey)
        QTest::keyClick(tree, Qt::Key_Return);
    else
        doubleClick(tree->viewport(), tree->visualItemRect(item).center());
}

TEST_F(ZEVADataSelectionDialogTest, ActivatingAVolumeOpensItAndActivatingABranchDoesNothing)
{
    writeVolume("KORPPOO", SampleData::RAW_DBZ8, 0);
    writeVolume("KORPPOO", SampleData::RAW_DBZ8, 5);
    ZEVADataStore::Ptr store = indexedStore();

    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Enter" : "double-click");
        ZEVADataSelectionDialog dialog(store, ZEVADataFrame::Ptr(), nullptr);
        QTreeWidget* tree = treeOf(dialog);
        dialog.show();
        // Key and mouse events reach the tree only once the window is exposed and the tree has
        // focus.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        tree->setFocus();

        // Activating a site or configuration row must leave the dialog open and its keys empty.
        for (QTreeWidgetItem* branch : {tree->topLevelItem(0), tree->topLevelItem(0)->child(0)}) {
            activate(tree, branch, byKey);
            EXPECT_TRUE(dialog.isVisible()) << branch->text(0).toStdString();
            EXPECT_EQ(keysOf(dialog), Keys());
        }

        // child(1) is the minute-5 volume; activating it accepts and closes the dialog.
        activate(tree, tree->topLevelItem(0)->child(0)->child(1), byKey);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        EXPECT_EQ(keysOf(dialog), (Keys{"KORPPOO", "CAPPI", "Z", timeKey(minutesLater(5))}));
    }
}

TEST_F(ZEVADataSelectionDialogTest, WithoutAShownVolumeInTheIndexNothingIsCurrentAndOkKeepsTheStartKeys)
{
    writeVolume("KORPPOO", SampleData::RAW_DBZ8, 0);
    // The path is kept so that the volume can be removed after its frame has been loaded.
    QString const vanishing = writeVolume("KORPPOO", SampleData::RAW_DBZ8, 5);
    ZEVADataStore::Ptr store = indexedStore();
    ZEVADataFrame::Ptr frame = shownFrame(store, "KORPPOO", 5);
    ZEVADataFrame::Ptr frameWithoutVolume(new ZEVADataFrame(store));
    ASSERT_TRUE(_dir3d.remove(vanishing));
    // Waits until the store's index no longer finds the removed file; the reader lives only inside
    // each call of the lambda.
    ASSERT_TRUE(TestEnvironment::waitFor([&] {
        ZEVADataStore::Dir3dReader dir3d(*store);
        return !dir3d.index()->findLeaf(vanishing);
    }));

    Keys const vanished{"KORPPOO", "CAPPI", "Z", timeKey(minutesLater(5))};
    struct Case
    {
        char const* name;
        ZEVADataFrame::Ptr frame;
        Keys start;
    };
    // No frame, a frame without 3D parameters, and a frame whose volume left the index. None makes
    // a row current, and the tree keeps the remaining volume as three lines. OK accepts with the
    // start keys: empty for the first two, the vanished volume's for the last.
    for (Case const& c : {Case{"no frame", ZEVADataFrame::Ptr(), Keys()},
                          Case{"frame without volume", frameWithoutVolume, Keys()},
                          Case{"volume gone from the index", frame, vanished}}) {
        ZEVADataSelectionDialog dialog(store, c.frame, nullptr);
        EXPECT_EQ(treeOf(dialog)->currentItem(), nullptr) << c.name;
        EXPECT_EQ(outline(*treeOf(dialog)).size(), 3) << c.name;
        dialog.show();
        QTest::mouseClick(button(dialog, "okButton"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted)) << c.name;
        EXPECT_EQ(keysOf(dialog), c.start) << c.name;
    }
}

TEST_F(ZEVADataSelectionDialogTest, EmptyIndexGivesAnEmptyTreeWithOkEnabled)
{
    // Nothing written: no rows, yet OK is enabled.
    ZEVADataSelectionDialog dialog(indexedStore(), ZEVADataFrame::Ptr(), nullptr);
    EXPECT_EQ(treeOf(dialog)->topLevelItemCount(), 0);
    EXPECT_TRUE(button(dialog, "okButton")->isEnabled());
}

}
