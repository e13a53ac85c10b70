/*
 * Builds the contents of the site, 3D product and 2D product selectors and picks which entry is
 * current. Each list method fills its items from the product index, which it reaches through the
 * store's 3D or 2D reader. It then looks up candidate indices (the shown data, the selector's
 * previous text, the stored live selection) and takes the first one that is found. The product
 * lists leave that order to chooseProduct, which also records a previous choice that has vanished.
 * Outside live mode, products are the index matches to the shown volume within the settings' time
 * window, and the site list holds only the shown volume's site.
 */
#include "ZEVASelectionLists.h"

#include "ZEVALog.h"

#include <QRegExp>

#include <algorithm>

namespace {

// Splitting and joining round-trip only when neither part holds whitespace, e.g. "CAPPI" and "Z"
// give "CAPPI - Z" and split back; the pattern in splitProductString takes exactly one whitespace
// on each side of the dash.
QString const PRODUCT_SEPARATOR = " - ";

void logDebug(QString const& line)
{
    ZEVALog::Instance()->logDebug(line);
}

// The first item whose text (or data) equals the value exactly; -1 when none does.
int indexOfText(QVector<ZEVASelectionLists::Item> const& items, QString const& value)
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).text == value)
            return i;
    return -1;
}

int indexOfData(QVector<ZEVASelectionLists::Item> const& items, QString const& value)
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).data == value)
            return i;
    return -1;
}

// Items without data: for sites and 2D products the selection is compared by text alone.
QVector<ZEVASelectionLists::Item> plainItems(QStringList const& texts)
{
    QVector<ZEVASelectionLists::Item> items;
    for (QString const& text : texts)
        items.append({text, QString()});
    return items;
}

}

QStringList ZEVASelectionLists::List::texts() const
{
    QStringList result;
    for (Item const& item : items)
        result << item.text;
    return result;
}

// Store and shown frame may be empty and are checked before each use; the settings must exist
// because every list reads the mode from them.
ZEVASelectionLists::ZEVASelectionLists(ZEVADataStore::Ptr store, ZEVADataFrame::CPtr shown,
                                       ZEVAGeneralSettings::CPtr settings)
    : _store(store),
      _shown(shown),
      _settings(settings)
{
    Q_ASSERT(_settings);
}

// Sites try the stored live site before giving up; the loss is noted only when nothing matched.
ZEVASelectionLists::List ZEVASelectionLists::sites(QString const& previous) const
{
    List list;
    ZEVAFileLeaf::CPtr const leaf = shown3d();
    // Outside live mode the list has one entry, the shown volume's site, which is current at once;
    // without a shown volume it stays empty with no current entry.
    if (!_settings->isLiveMode()) {
        if (leaf) {
            list.items.append({leaf->getSite(), QString()});
            list.current = 0;
        }
        return list;
    }
    list.items = plainItems(siteNames());
    // Tried in order; e.g. the shown site is missing from the index but the previous text sits at
    // index 2, so index 2 becomes current even if the live site is also listed.
    int const candidates[] = {leaf ? indexOfText(list.items, leaf->getSite()) : -1,
                              indexOfText(list.items, previous), indexOfText(list.items, _settings->getLiveSite())};
    for (int const index : candidates) {
        if (index >= 0) {
            list.current = index;
            return list;
        }
    }
    // Reached only when no candidate matched.
    if (!previous.isEmpty() && leaf)
        list.lostChoice = previous;
    return list;
}

ZEVASelectionLists::List ZEVASelectionLists::products3d(QString const& site, QString const& previous,
                                                        DisplayName const& displayName) const
{
    List list;
    ZEVAFileLeaf::CPtr const leaf = shown3d();
    bool listed = false;
    // The item text is the caller's display name and the data keeps the product string, which is
    // what the shown volume and the stored live product are compared with.
    for (QString const& productString : productStrings3d(site, &listed))
        list.items.append({displayName(productString), productString});
    // Not listed means no choice at all, so a previous choice is never reported lost here.
    if (!listed)
        return list;
    // The shown volume is found by rebuilding its product string and comparing it with the data,
    // while the previous text is compared with the item text.
    int const idxCurrent =
        leaf ? indexOfData(list.items, productString(leaf->getProduct(), leaf->getConfiguration())) : -1;
    int const idxSettings = _settings->isLiveMode() ? indexOfData(list.items, _settings->getLiveProduct3d()) : -1;
    chooseProduct(&list, "3d", idxCurrent, indexOfText(list.items, previous), idxSettings, bool(leaf), previous);
    return list;
}

ZEVASelectionLists::List ZEVASelectionLists::products2d(QString const& site, QString const& previous) const
{
    List list;
    ZEVAFileLeaf::CPtr const leaf = shown2d();
    bool listed = false;
    list.items = plainItems(productNames2d(site, &listed));
    if (!listed)
        return list;
    int const idxCurrent = leaf ? indexOfText(list.items, leaf->getProduct()) : -1;
    int const idxSettings = _settings->isLiveMode() ? indexOfText(list.items, _settings->getLiveProduct2d()) : -1;
    chooseProduct(&list, "2d", idxCurrent, indexOfText(list.items, previous), idxSettings, bool(leaf), previous);
    return list;
}

// A previous choice that vanished while data is shown ends the search: the stored live product
// serves only when there was no previous choice or nothing is shown.
void ZEVASelectionLists::chooseProduct(List* list, QString const& tag, int idxCurrent, int idxSelected,
                                       int idxSettings, bool shownHasLeaf, QString const& previous)
{
    logDebug("idxCurrent(" + tag + ")=" + QString::number(idxCurrent));
    logDebug("idxSelected(" + tag + ")=" + QString::number(idxSelected));
    logDebug("idxSettings(" + tag + ")=" + QString::number(idxSettings));
    if (idxCurrent >= 0) {
        logDebug("select current");
        list->current = idxCurrent;
    } else if (idxSelected >= 0) {
        logDebug("select selected");
        list->current = idxSelected;
    } else if (!previous.isEmpty() && shownHasLeaf) {
        list->lostChoice = previous;
    } else if (idxSettings >= 0) {
        logDebug("selected index (" + tag + "): " + QString::number(idxSettings));
        list->current = idxSettings;
    } else {
        logDebug("selected nothing (" + tag + ").");
    }
}

QStringList ZEVASelectionLists::siteNames() const
{
    // Without a store or an index the site list is empty.
    if (!_store)
        return QStringList();
    ZEVADataStore::Dir3dReader dir3d(*_store);
    return dir3d.index() ? dir3d.index()->listSites() : QStringList();
}

// The products of the site in live mode, else those that match the shown volume; listed only with
// a store, an index, and live mode or a shown volume.
template <typename IndexReader>
QStringList ZEVASelectionLists::productsOf(QString const& site, bool withConfiguration, bool* listed) const
{
    *listed = _store && (_settings->isLiveMode() || shown3d());
    if (!*listed)
        return QStringList();
    IndexReader reader(*_store);
    *listed = bool(reader.index());
    if (!*listed)
        return QStringList();
    // In live mode the site name is made a literal pattern and all its products are listed;
    // otherwise the site is ignored and the shown volume selects the products.
    if (_settings->isLiveMode())
        return reader.index()->listProductsForSite(ZEVADirTop::literalPattern(site), withConfiguration);
    return reader.index()->findAllMatchingProducts(shown3d(), _settings->getTimeWindow(), withConfiguration);
}

// A volume of a data kind without a configuration letter cannot be named or chosen: not listed.
QStringList ZEVASelectionLists::productStrings3d(QString const& site, bool* listed) const
{
    // With configurations each string has the "product - configuration" form that
    // splitProductString expects.
    QStringList products = productsOf<ZEVADataStore::Dir3dReader>(site, true, listed);
    products.erase(std::remove_if(products.begin(), products.end(),
                                  [](QString const& productString) {
                                      QString product;
                                      QString configuration;
                                      // A string that does not match the pattern also gives an
                                      // empty configuration, so it is removed as well.
                                      splitProductString(productString, &product, &configuration);
                                      return configuration.isEmpty();
                                  }),
                   products.end());
    return products;
}

QStringList ZEVASelectionLists::productNames2d(QString const& site, bool* listed) const
{
    return productsOf<ZEVADataStore::Dir2dReader>(site, false, listed);
}

ZEVAFileLeaf::CPtr ZEVASelectionLists::shown3d() const
{
    return _shown ? _shown->getData3d() : ZEVAFileLeaf::CPtr();
}

ZEVAFileLeaf::CPtr ZEVASelectionLists::shown2d() const
{
    return _shown ? _shown->getData2d() : ZEVAFileLeaf::CPtr();
}

bool ZEVASelectionLists::splitProductString(QString const& productString, QString* product, QString* configuration)
{
    // Both parts may be empty, so "CAPPI - " matches with an empty configuration; the whole string
    // must match, so extra spaces make it fail.
    QRegExp const pattern("^(\\S*)\\s-\\s(\\S*)$", Qt::CaseSensitive, QRegExp::RegExp2);
    bool const matches = pattern.exactMatch(productString);
    *product = matches ? pattern.cap(1) : QString();
    *configuration = matches ? pattern.cap(2) : QString();
    return matches;
}

QString ZEVASelectionLists::productString(QString const& product, QString const& configuration)
{
    return product + PRODUCT_SEPARATOR + configuration;
}
