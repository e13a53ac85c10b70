#ifndef ZEVASELECTIONLISTS_H
#define ZEVASELECTIONLISTS_H

#include "ZEVADataFrame.h"
#include "ZEVADataStore.h"
#include "ZEVAGeneralSettings.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// The entries of the site and product selectors and which of them is current. Live mode lists the
// whole product index, archive mode only what lies near the data shown. The current entry is the
// first that exists of: the data shown, the previous choice, the stored live selection (live mode).
// Each list is read from the index inside the store's reader and copied before it is judged.
class ZEVASelectionLists
{
public:
    struct Item
    {
        QString text;
        // The product string ("CAPPI - Z") of a 3D product; empty for sites and 2D products.
        QString data;
    };

    struct List
    {
        QVector<Item> items;
        // -1: no current item.
        int current = -1;
        // The previous choice when it has vanished while data is shown; the caller notes it.
        QString lostChoice;

        QStringList texts() const;
    };

    // Display name of a product string.
    typedef std::function<QString(QString const&)> DisplayName;

    // The mode and the stored live selection come from the settings; shown may be empty.
    ZEVASelectionLists(ZEVADataStore::Ptr store, ZEVADataFrame::CPtr shown, ZEVAGeneralSettings::CPtr settings);

    // previous: the current text of the selector before the refill.
    List sites(QString const& previous) const;
    List products3d(QString const& site, QString const& previous, DisplayName const& displayName) const;
    List products2d(QString const& site, QString const& previous) const;

    // Product and configuration of a product string; both empty when it is not one.
    static bool splitProductString(QString const& productString, QString* product, QString* configuration);
    static QString productString(QString const& product, QString const& configuration);

private:
    QStringList siteNames() const;
    // listed: false when the selector stays empty without a choice (no index; archive mode
    // without data shown).
    QStringList productStrings3d(QString const& site, bool* listed) const;
    QStringList productNames2d(QString const& site, bool* listed) const;
    template <typename IndexReader>
    QStringList productsOf(QString const& site, bool withConfiguration, bool* listed) const;
    ZEVAFileLeaf::CPtr shown3d() const;
    ZEVAFileLeaf::CPtr shown2d() const;
    static void chooseProduct(List* list, QString const& tag, int idxCurrent, int idxSelected, int idxSettings,
                              bool shownHasLeaf, QString const& previous);

    ZEVADataStore::Ptr _store;
    ZEVADataFrame::CPtr _shown;
    ZEVAGeneralSettings::CPtr _settings;
};

#endif
