/*
 * Builds a modal tree of the archive's 3D volumes and returns the keys of the one the operator
 * picks. The constructor first copies every volume's four keys out of the store's index and takes
 * the keys of the volume the frame shows. makeTree then groups the copied keys into site and
 * configuration branches, with one leaf per data time, and makes the shown volume's leaf current.
 * Leaves keep their keys as item data in hidden columns. done() reads these back into the four
 * public key fields only when the dialog is accepted.
 */
#include "ZEVADataSelectionDialog.h"

#include "ZEVADataType.h"
#include "ZEVALog.h"

#include <QItemSelectionModel>
#include <QList>
#include <QTreeWidgetItem>

namespace {

// Columns beyond the one shown that keep a leaf's keys.
int const SITE_COLUMN = 1;
int const PRODUCT_COLUMN = 2;
int const CONFIGURATION_COLUMN = 3;
int const TIME_COLUMN = 4;

// Two-digit years up to this value get the century 20 and later ones get 19: "700101000000" gives
// 2070-01-01 00:00:00, while "710101000000" gives 1971-01-01 00:00:00.
int const LAST_YEAR_OF_2000S = 70;

QTreeWidgetItem* makeBranch(QString const& text, QTreeWidgetItem* parent)
{
    QTreeWidgetItem* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem;
    item->setText(0, text);
    // Enabled but not selectable. isLeaf tells branches from leaves by this flag, so a branch can
    // neither enable OK nor accept the dialog.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

QString keyOf(QTreeWidgetItem const* item, int column)
{
    return item->data(column, Qt::UserRole).toString();
}

bool isLeaf(QTreeWidgetItem const* item)
{
    // Leaves keep the default flags of a new item, which include ItemIsSelectable; a null item
    // counts as no leaf.
    return item && item->flags().testFlag(Qt::ItemIsSelectable);
}

}

// Cuts the key at fixed offsets without checking its length or digits, so "991231235959" becomes
// "1999-12-31 23:59:59". A non-numeric year converts to 0 and so takes the century 20.
QString formatFileTimeStamp(QString const& timeKey)
{
    QString const year = timeKey.mid(0, 2);
    QString const century = year.toInt() <= LAST_YEAR_OF_2000S ? QStringLiteral("20") : QStringLiteral("19");
    return century + year + "-" + timeKey.mid(2, 2) + "-" + timeKey.mid(4, 2) + " " + timeKey.mid(6, 2) + ":"
        + timeKey.mid(8, 2) + ":" + timeKey.mid(10, 2);
}

ZEVADataSelectionDialog::ZEVADataSelectionDialog(ZEVADataStore::Ptr dataStore, ZEVADataFrame::Ptr dataFrame,
                                                 QWidget* parent)
    : QDialog(parent)
{
    ZEVALog::Instance()->logDebug("ZEVADataSelectionDialog::ZEVADataSelectionDialog() called.");
    Q_ASSERT(dataStore);
    // In a build without assertions, a missing store gives an empty list and so an empty tree.
    IndexCopy const volumes = dataStore ? copyIndex(*dataStore) : IndexCopy();
    _ui.setupUi(this);
    // The keys are taken before makeTree because it compares each leaf with them to find the one
    // to make current; without a 3D leaf they stay empty.
    if (dataFrame && dataFrame->getData3d()) {
        ZEVAFileLeaf::CPtr const current = dataFrame->getData3d();
        _site = current->getSite();
        _product = current->getProduct();
        _configuration = current->getConfiguration();
        _time = current->getTime();
    }
    makeTree(volumes);
    setWindowTitle(tr("3D data selector"));

    // The signals are connected after makeTree, so making the shown leaf current there does not
    // call itemChanged.
    connect(_ui.okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(_ui.cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(_ui.treeWidget, &QTreeWidget::itemActivated, this, &ZEVADataSelectionDialog::itemSelected);
    connect(_ui.treeWidget, &QTreeWidget::currentItemChanged, this, &ZEVADataSelectionDialog::itemChanged);
    ZEVALog::Instance()->logDebug("ZEVADataSelectionDialog::ZEVADataSelectionDialog() finished.");
}

ZEVADataSelectionDialog::~ZEVADataSelectionDialog() = default;

// The keys of every volume in index order, copied under the index lock so that the tree is built
// without holding it.
ZEVADataSelectionDialog::IndexCopy ZEVADataSelectionDialog::copyIndex(ZEVADataStore const& dataStore)
{
    IndexCopy volumes;
    ZEVADataStore::Dir3dReader dir3d(dataStore);
    Q_ASSERT(dir3d.index());
    if (!dir3d.index())
        return volumes;
    // Walks four fixed levels: site, product, configuration and data time. The copy keeps the
    // index's child order, which makeTree relies on to group neighbouring entries.
    for (ZEVADirectory::Ptr const& site : dir3d.index()->getChildren())
        for (ZEVADirectory::Ptr const& product : site->getChildren())
            for (ZEVADirectory::Ptr const& configuration : product->getChildren())
                for (ZEVADirectory::Ptr const& leaf : configuration->getChildren())
                    volumes.append(VolumeKeys{site->getName(), product->getName(), configuration->getName(),
                                              leaf->getName()});
    return volumes;
}

// Builds the items apart from the tree and hands them over at once: inserting item by item into a
// shown tree costs a model update per row.
void ZEVADataSelectionDialog::makeTree(IndexCopy const& volumes)
{
    QList<QTreeWidgetItem*> siteItems;
    QTreeWidgetItem* configurationItem = nullptr;
    QTreeWidgetItem* activeLeaf = nullptr;
    VolumeKeys const* previous = nullptr;
    for (VolumeKeys const& keys : volumes) {
        // A branch is started only when the keys differ from the previous volume's. Volumes of one
        // site that are not next to each other in the list therefore get separate branches with
        // the same name.
        bool const newSite = !previous || previous->site != keys.site;
        if (newSite)
            siteItems.append(makeBranch(keys.site, nullptr));
        // A change of product also starts a new configuration branch, though the product itself is
        // not shown. The branch text is the quantity name, so two products with the same
        // configuration give two sibling branches of the same name.
        if (newSite || previous->product != keys.product || previous->configuration != keys.configuration)
            configurationItem = makeBranch(zevaTypeToName(keys.configuration), siteItems.last());
        QTreeWidgetItem* leaf = makeLeaf(keys, configurationItem);
        // If several leaves match the shown keys, the last one wins.
        if (isActive(leaf))
            activeLeaf = leaf;
        previous = &keys;
    }
    _ui.treeWidget->addTopLevelItems(siteItems);
    if (activeLeaf)
        _ui.treeWidget->setCurrentItem(activeLeaf, 0, QItemSelectionModel::Current);
}

QTreeWidgetItem* ZEVADataSelectionDialog::makeLeaf(VolumeKeys const& keys, QTreeWidgetItem* configurationItem) const
{
    QTreeWidgetItem* leaf = new QTreeWidgetItem(configurationItem);
    leaf->setText(0, formatFileTimeStamp(keys.time));
    // Column 0 shows the time, and the raw keys sit as user data in columns 1 to 4, where isActive
    // and takeKeys read them back.
    leaf->setData(SITE_COLUMN, Qt::UserRole, keys.site);
    leaf->setData(PRODUCT_COLUMN, Qt::UserRole, keys.product);
    leaf->setData(CONFIGURATION_COLUMN, Qt::UserRole, keys.configuration);
    leaf->setData(TIME_COLUMN, Qt::UserRole, keys.time);
    return leaf;
}

bool ZEVADataSelectionDialog::isActive(QTreeWidgetItem* item) const
{
    return keyOf(item, SITE_COLUMN) == _site && keyOf(item, PRODUCT_COLUMN) == _product
        && keyOf(item, CONFIGURATION_COLUMN) == _configuration && keyOf(item, TIME_COLUMN) == _time;
}

void ZEVADataSelectionDialog::takeKeys(QTreeWidgetItem const* item)
{
    _site = keyOf(item, SITE_COLUMN);
    _product = keyOf(item, PRODUCT_COLUMN);
    _configuration = keyOf(item, CONFIGURATION_COLUMN);
    _time = keyOf(item, TIME_COLUMN);
}

QString ZEVADataSelectionDialog::zevaTypeToName(QString name)
{
    struct Row
    {
        char const* configuration;
        int rawType;
    };
    // A configuration key, or its "CAPPI - " form, maps through this table to a type whose
    // quantity name is shown. Names are compared exactly, case included.
    static Row const rows[] = {{"Z", 2}, {"W", 4}, {"R", 13}, {"V", 3}};
    for (Row const& row : rows) {
        QString const configuration = QLatin1String(row.configuration);
        if (name == configuration || name == QStringLiteral("CAPPI - ") + configuration)
            return ZEVADataType(row.rawType).getQuantityName();
    }
    ZEVALog::Instance()->logError("ZEVADataSelectionDialog::zevaTypeToName(): Unknown data type.");
    return name;
}

void ZEVADataSelectionDialog::done(int result)
{
    ZEVALog::Instance()->logDebug("ZEVADataSelectionDialog::done() called.");
    if (result == QDialog::Accepted) {
        QList<QTreeWidgetItem*> selected = _ui.treeWidget->selectedItems();
        // Each selected item overwrites the keys, so with several selected the last one in the
        // list remains; with none selected the keys stay as they were.
        while (!selected.isEmpty())
            takeKeys(selected.takeFirst());
    }
    QDialog::done(result);
    ZEVALog::Instance()->logDebug("ZEVADataSelectionDialog::done() finished.");
}

void ZEVADataSelectionDialog::itemSelected(QTreeWidgetItem* item, int)
{
    // Activating a leaf, for example by double click, accepts at once, but done() reads the keys
    // from the selection rather than from this item.
    if (isLeaf(item))
        done(QDialog::Accepted);
}

void ZEVADataSelectionDialog::itemChanged(QTreeWidgetItem* currentItem, QTreeWidgetItem*)
{
    // OK is enabled only while a leaf is current; a branch or no item disables it.
    _ui.okButton->setEnabled(isLeaf(currentItem));
}
