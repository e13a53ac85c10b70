// Main window: archive data, live mode, site and product lists, new data from the data store.
#include "ZEVAGui.h"

#include "ZEVADataSelectionDialog.h"
#include "ZEVALog.h"
#include "ZEVANewDataRelevance.h"
#include "ZEVASelectionLists.h"

namespace {

// Drives what the main window shows from its selectors and from the data store. An archive choice
// from the selection dialog loads a sequence of frames. Live mode loads the latest data for the
// chosen site and 3D product. Notifications of added or removed files decide whether to refresh
// live data, close the shown frame or rescan the archive sequence. The site, 3D product and 2D
// product combo boxes are the shared state: they are refilled from ZEVASelectionLists after mode
// or data changes, and their current entries are then read back to pick data. Frames come from
// _animation and reach the screen through updateData, and notifications arriving while one is
// being handled are queued in _queuedNewData and run in order.
void logDebug(QString const& text)
{
    ZEVALog::Instance()->logDebug(text);
}

void logHistory(QString const& text)
{
    ZEVALog::Instance()->logHistory(text);
}

// Sets the items and current entry of a selector; setting them from code emits no activated().
void fillCombo(QComboBox* combo, ZEVASelectionLists::List const& list)
{
    combo->clear();
    // An item with empty data gets a null QVariant, so currentData() on it later gives an empty
    // string; for the 3D selector the item data is the combined product string that
    // selectedProduct3d splits.
    for (ZEVASelectionLists::Item const& item : list.items)
        combo->addItem(item.text, item.data.isEmpty() ? QVariant() : QVariant(item.data));
    // If list.current is -1, QComboBox shows no current entry, and currentText() and currentData()
    // read back empty.
    combo->setCurrentIndex(list.current);
}

}

// --- Opening and closing archive data ---

void ZEVAGUI::fileOpen3DData()
{
    logDebug("ZEVAGUI::fileOpen3DData() called.");
    bool hasIndex = false;
    {
        // The reader lives only in this block, so it is destroyed before the dialog opens; only
        // whether an index exists is carried out of it.
        ZEVADataStore::Dir3dReader dir3d(*_dataStore);
        hasIndex = bool(dir3d.index());
    }
    QString const dir3d = _generalSettings->get3DDir();
    // There are three outcomes. With no index and a configured directory, the path is logged. With
    // no index and no directory, the log says none is defined. Only with an index does the dialog
    // open.
    if (!hasIndex && !dir3d.isEmpty()) {
        logHistory(tr("3D data directory not available:"));
        logHistory("- " + dir3d);
    } else if (!hasIndex) {
        logHistory(tr("3D data directory not defined."));
    } else {
        ZEVADataSelectionDialog dialog(_dataStore, _dataFrame, nullptr);
        dialog.setSizeGripEnabled(true);
        // When runDataSelection is set, it replaces the modal exec() with a callable that gets the
        // dialog and returns its result code; otherwise exec() blocks until the dialog closes.
        int const result = runDataSelection ? runDataSelection(dialog) : dialog.exec();
        logDebug("Handle open dialog selection..");
        if (result != QDialog::Accepted) {
            logDebug("Open canceled.");
        } else {
            ZEVAFileLeaf::Ptr leaf;
            {
                // The index is read again after the dialog closes because the store can change
                // while the dialog is open; a choice that vanished meanwhile yields no leaf.
                ZEVADataStore::Dir3dReader reader(*_dataStore);
                if (reader.index())
                    leaf = reader.index()->findLeaf(dialog.getSite(), dialog.getProduct(), dialog.getConfiguration(),
                                                    dialog.getTime());
            }
            if (leaf) {
                // The sequence is loaded and its current frame shown before leaving live mode;
                // toggleLiveMode(false) then refills the site and product lists for archive mode.
                loadArchiveSequence(leaf, selectedProduct2d());
                updateData(_animation->getCurrentDataFrame());
                toggleLiveMode(false);
            } else {
                // The mode and what is shown stay as they were.
                logHistory(tr("Selected data not available anymore:"));
                logHistory("- " + dialog.getSite() + "/" + dialog.getProduct() + "/" + dialog.getConfiguration()
                           + "/" + dialog.getTime());
            }
        }
    }
    logDebug("ZEVAGUI::fileOpen3DData() finished.");
}

// Builds the frames ending at the leaf's data time and reaching back span seconds in steps of
// interval seconds, with the given 2D product. The logged hours and minutes are integer quotients,
// so a span of 5400 s logs as 1 h and an interval of 90 s logs as 1 min.
void ZEVAGUI::loadArchiveSequence(ZEVAFileLeaf::Ptr const& leaf, QString const& product2d)
{
    logHistory(tr("Loading archive data:"));
    logHistory("- " + getDataIdHistory(leaf));
    int const span = getAnimTimeSpanInSecs();
    int const interval = getAnimFrameIntervalInSecs();
    logHistory(tr("  and  %1 h back with %2 min interval.").arg(span / 3600).arg(interval / 60));
    _animation->updateFrames(_dataStore, leaf->getSite(), leaf->getProduct(), leaf->getConfiguration(), product2d,
                             leaf->getFile()->getDataTime(), span, interval, true, false);
    showSequencePosition();
    logHistory(tr("- Frames loaded: %1").arg(_animation->getFrameCount()));
}

void ZEVAGUI::fileClose()
{
    logDebug("ZEVAGUI::fileClose() called.");
    // A null frame makes updateData clear the view. Leaving live mode afterwards means later store
    // notifications no longer call updateLiveMode, so the closed data is not loaded again.
    updateData(ZEVADataFrame::Ptr());
    toggleLiveMode(false);
    logDebug("ZEVAGUI::fileClose() finished.");
}

// --- Live mode ---

void ZEVAGUI::selectedProduct3d(QString* product, QString* configuration) const
{
    // The 3D selector's item data holds a combined product string, and splitProductString writes
    // its two parts to the given pointers; with no entry selected, the data is invalid and both
    // parts come out of an empty string.
    ZEVASelectionLists::splitProductString(comboBox_3DProduct->currentData().toString(), product, configuration);
}

QString ZEVAGUI::selectedProduct2d() const
{
    // Yields an empty string when the selector has no items; callers pass this on as the 2D
    // product.
    return comboBox_2DProduct->count() > 0 ? comboBox_2DProduct->currentText() : QString();
}

void ZEVAGUI::updateLiveMode()
{
    logDebug("ZEVAGUI::updateLiveMode() called.");
    logDebug("selected site=" + comboBox_radarSite->currentText());
    logDebug("selected prod3d=" + comboBox_3DProduct->currentText() + "("
             + comboBox_3DProduct->currentData().toString() + ")");
    logDebug("selected prod2d=" + comboBox_2DProduct->currentText());
    // Does nothing outside live mode. In live mode it finds the latest leaf for the selection,
    // saves the selection to the settings, rebuilds the frames ending at that leaf and shows the
    // current one.
    if (_generalSettings->isLiveMode()) {
        QString const site = comboBox_radarSite->currentText();
        QString product;
        QString configuration;
        selectedProduct3d(&product, &configuration);
        logDebug("site=" + site);
        logDebug("product3d=" + product);
        logDebug("configuration3d=" + configuration);

        // Any empty part of the selection skips the store lookup. A null leaf therefore means
        // either an incomplete selection or no data, and reportMissingSelection tells the two
        // apart.
        ZEVAFileLeaf::Ptr const leaf = site.isEmpty() || product.isEmpty() || configuration.isEmpty()
            ? ZEVAFileLeaf::Ptr()
            : _dataStore->getLatestData(site, product, configuration);
        if (!leaf) {
            logDebug("Latest data not found.");
            reportMissingSelection(site, product, configuration);
            updateData(ZEVADataFrame::Ptr());
        } else {
            QString const product2d = selectedProduct2d();
            logDebug("moment=" + leaf->getTime());
            logDebug("product2d=" + product2d);
            // Taken before the frames change: true when the slider sits at its last position, i.e.
            // the user is watching the newest frame.
            bool const atNewest = horizontalSlider_animPosition->value() == horizontalSlider_animPosition->maximum();
            // A full update is needed when nothing is shown, when the shown frame has no 3D data,
            // or when its site differs from the selection; switching to another site therefore
            // always counts as full.
            bool const full = !_dataFrame || !_dataFrame->getData3d() || _dataFrame->getData3d()->getSite() != site;
            logDebug(full ? "Full update..." : "Partial update...");

            // The selection is written to the settings each time live data is found, so they hold
            // the last selection that had data; a failed save is only logged and the update
            // continues.
            _generalSettings->setLiveSite(site);
            _generalSettings->setLiveProduct3d(ZEVASelectionLists::productString(product, configuration));
            _generalSettings->setLiveProduct2d(product2d);
            if (!_generalSettings->save())
                ZEVALog::Instance()->logError("ZEVAGUI::updateLiveMode(): live selection could not be saved.");

            int const span = getAnimTimeSpanInSecs();
            int const interval = getAnimFrameIntervalInSecs();
            logHistory(tr("Updating live data:"));
            logHistory("- " + getDataIdHistory(leaf));
            logHistory(tr("  and %1 h back with %2 min interval.").arg(span / 3600).arg(interval / 60));
            // The ninth argument is true for a full update or when the user was at the newest
            // frame. showSequencePosition runs only when updateFrames reports true.
            if (_animation->updateFrames(_dataStore, site, product, configuration, product2d,
                                         leaf->getFile()->getDataTime(), span, interval, full || atNewest, true))
                showSequencePosition();
            // The current frame is passed to updateData even when updateFrames reported false.
            updateData(_animation->getCurrentDataFrame());
            logHistory(tr("- Frames loaded: %1").arg(_animation->getFrameCount()));
        }
    }
    logDebug("ZEVAGUI::updateLiveMode() finished.");
}

void ZEVAGUI::reportMissingSelection(QString const& site, QString const& product, QString const& configuration) const
{
    // Separates an incomplete selection from a complete one with no data. For example, a site with
    // no 3D product logs only the 3D line, and an empty site and product log both lines.
    if (site.isEmpty() || product.isEmpty() || configuration.isEmpty()) {
        logHistory(tr("Cannot visualize data:"));
        if (site.isEmpty())
            logHistory(tr("- Site is not selected."));
        if (product.isEmpty() || configuration.isEmpty())
            logHistory(tr("- 3D product is not selected."));
    } else {
        logHistory(tr("Requested data not available:"));
        logHistory("- " + site + ": " + product + " - " + configuration);
    }
}

void ZEVAGUI::toggleLiveMode(bool live)
{
    logDebug("ZEVAGUI::toggleLiveMode() called.");
    logDebug(QString("mode=") + (live ? "1" : "0"));
    // The mode is stored first because updateAvailableSites, updateAvailableProducts and
    // updateLiveMode all read isLiveMode() from the settings. The history line is written only on
    // a real change.
    bool const wasLive = _generalSettings->isLiveMode();
    _generalSettings->setLiveMode(live);
    if (live) {
        if (!wasLive)
            logHistory(tr("Changed to live mode."));
        // Index 0 means live and index 1 means archive, the same mapping that comboBoxLiveMode
        // reads back.
        comboBox_liveMode->setCurrentIndex(0);
        updateAvailableSites();
        updateAvailableProducts();
        updateLiveMode();
        // Placed after updateLiveMode so the slider goes to the last position of the rebuilt
        // sequence.
        horizontalSlider_animPosition->setValue(horizontalSlider_animPosition->maximum());
    } else {
        if (wasLive)
            logHistory(tr("Changed to archive mode."));
        comboBox_liveMode->setCurrentIndex(1);
        updateAvailableSites();
        updateAvailableProducts();
    }
    updateDataIdLabel(_dataFrame);
    updateBusyState();
    // A failed save is only logged; the mode stays switched for this session.
    if (!_generalSettings->save())
        ZEVALog::Instance()->logError("ZEVAGUI::toggleLiveMode(): mode could not be saved.");
    logDebug("ZEVAGUI::toggleLiveMode() finished.");
}

void ZEVAGUI::comboBoxLiveMode(QString const& text)
{
    logDebug("ZEVAGUI::comboBoxLiveMode() called.");
    logDebug("selected mode: " + text);
    bool const live = _generalSettings->isLiveMode();
    // Toggles only when the selector and the stored mode disagree, so picking the mode that is
    // already active does nothing.
    if (comboBox_liveMode->currentIndex() == 0 && !live)
        toggleLiveMode(true);
    else if (comboBox_liveMode->currentIndex() == 1 && live)
        toggleLiveMode(false);
    logDebug("ZEVAGUI::comboBoxLiveMode() finished.");
}

// --- Site and product lists ---

void ZEVAGUI::updateAvailableSites()
{
    logDebug("ZEVAGUI::updateAvailableSites() called.");
    bool const live = _generalSettings->isLiveMode();
    logDebug(live ? "updating live mode sites.." : "updating archive mode sites..");
    // The current text is handed to the list builder. When it is not in the new list, lostChoice
    // names it and it is logged before the selector is refilled.
    QString const previous = comboBox_radarSite->currentText();
    // A fresh ZEVASelectionLists is built from the store, the shown frame and the settings on
    // every refill.
    ZEVASelectionLists::List const list = ZEVASelectionLists(_dataStore, _dataFrame, _generalSettings).sites(previous);
    if (!list.lostChoice.isEmpty())
        logHistory(tr("Site not available: %1").arg(list.lostChoice));
    fillCombo(comboBox_radarSite, list);
    if (live)
        logDebug("available sites: " + QString::number(comboBox_radarSite->count()));
    logDebug("ZEVAGUI::updateAvailableSites() finished.");
}

void ZEVAGUI::updateAvailableProducts()
{
    logDebug("ZEVAGUI::updateAvailableProducts() called.");
    bool const live = _generalSettings->isLiveMode();
    logDebug(live ? "updating live mode products.." : "updating archive mode products..");
    // Live and archive notes differ by a trailing blank; both are kept as they are.
    QString const blank = live ? "" : " ";
    ZEVASelectionLists const lists(_dataStore, _dataFrame, _generalSettings);
    // The product lists are built for the site now in the site selector, so updateAvailableSites
    // has to run first; toggleLiveMode, handleNewData and setActiveData call the two in that
    // order.
    QString const site = comboBox_radarSite->currentText();

    ZEVASelectionLists::List const list3d =
        lists.products3d(site, comboBox_3DProduct->currentText(), &ZEVADataSelectionDialog::zevaTypeToName);
    if (!list3d.lostChoice.isEmpty()) {
        logHistory(tr("3d product not available:") + blank);
        logHistory(" - " + list3d.lostChoice);
    }
    fillCombo(comboBox_3DProduct, list3d);
    logDebug("available 3D products: " + QString::number(comboBox_3DProduct->count()));

    // The 2D list depends only on the site and the 2D selector's current text, not on the 3D
    // choice.
    ZEVASelectionLists::List const list2d = lists.products2d(site, comboBox_2DProduct->currentText());
    if (!list2d.lostChoice.isEmpty()) {
        logHistory(tr("2d product not available:") + blank);
        logHistory(" - " + list2d.lostChoice);
    }
    fillCombo(comboBox_2DProduct, list2d);
    logDebug("available 2D products: " + QString::number(comboBox_2DProduct->count()));

    logDebug("selected site=" + comboBox_radarSite->currentText());
    logDebug("selected prod3d=" + comboBox_3DProduct->currentText() + "("
             + comboBox_3DProduct->currentData().toString() + ")");
    logDebug("selected prod2d=" + comboBox_2DProduct->currentText());
    logDebug("ZEVAGUI::updateAvailableProducts() finished.");
}

void ZEVAGUI::comboBoxRadarSite(QString const& site)
{
    logDebug("ZEVAGUI::comboBoxRadarSite() called.");
    logDebug("selected site: " + site);
    // Ignored in archive mode. In live mode, selecting the site of the frame already on screen
    // does nothing, while any other site refills the products for it and loads its latest data.
    bool const shown = _dataFrame && _dataFrame->getData3d() && _dataFrame->getData3d()->getSite() == site;
    if (_generalSettings->isLiveMode() && !shown) {
        logHistory(tr("Radar site: %1").arg(site));
        updateAvailableProducts();
        updateLiveMode();
    }
    logDebug("ZEVAGUI::comboBoxRadarSite() finished.");
}

void ZEVAGUI::on_comboBox_3DProduct_activated(int index)
{
    logDebug("ZEVAGUI::on_comboBox_3DProduct_activated(" + QString::number(index) + ") called");
    // Live mode reloads from the store with the new selection. Archive mode needs a shown frame
    // with 3D data and otherwise ignores the choice.
    if (_generalSettings->isLiveMode())
        updateLiveMode();
    else if (_dataFrame && _dataFrame->getData3d())
        changeArchiveProduct3d(index);
    logDebug("ZEVAGUI::on_comboBox_3DProduct_activated() finished.");
}

// In archive mode only the configuration changes; the product stays that of the shown data.
void ZEVAGUI::changeArchiveProduct3d(int index)
{
    ZEVAFileLeaf::CPtr const shown = _dataFrame->getData3d();
    QString product;
    QString configuration;
    // The activated index's item data is split, not currentData(); the product part is read but
    // not used.
    ZEVASelectionLists::splitProductString(comboBox_3DProduct->itemData(index).toString(), &product, &configuration);
    // Choosing the configuration already shown returns without touching the animation or the view.
    if (configuration == shown->getConfiguration())
        return;
    logDebug("New data type selected from combo box: " + shown->getSite() + "/" + shown->getProduct() + "/"
             + configuration + "/" + shown->getTime());
    logHistory(tr("Changing 3d product to:"));
    logHistory(" - " + comboBox_3DProduct->itemText(index) + " (" + configuration + ")");
    // The animation keeps the shown product and takes the new configuration. showSequencePosition
    // runs only when updateParams3d reports true, but the current frame is shown in every case.
    if (_animation->updateParams3d(shown->getProduct(), configuration))
        showSequencePosition();
    updateData(_animation->getCurrentDataFrame());
}

void ZEVAGUI::on_comboBox_2DProduct_activated(int index)
{
    logDebug("ZEVAGUI::on_comboBox_2DProduct_activated(" + QString::number(index) + ") called");
    // For 2D, archive mode only needs some frame shown, and the product is identified by the
    // selector's text rather than its item data.
    if (_generalSettings->isLiveMode())
        updateLiveMode();
    else if (_dataFrame)
        changeArchiveProduct2d();
    logDebug("ZEVAGUI::on_comboBox_2DProduct_activated() finished.");
}

void ZEVAGUI::changeArchiveProduct2d()
{
    QString const text = comboBox_2DProduct->currentText();
    ZEVAFileLeaf::CPtr const shown2d = _dataFrame->getData2d();
    // If the shown frame has no 2D data, any choice counts as a change; only a matching product
    // name returns early.
    if (shown2d && shown2d->getProduct() == text)
        return;
    logDebug("New data type selected from combo box: " + text);
    logHistory(tr("Changing 2d product to:"));
    logHistory(" - " + text);
    if (_animation->updateParams2d(text))
        showSequencePosition();
    updateData(_animation->getCurrentDataFrame());
}

void ZEVAGUI::updateDataIdLabel(ZEVADataFrame::CPtr frame)
{
    // The label text comes from the frame and the settings; a null frame shows the placeholder.
    label_dataId->setText(frame ? frame->getDataId(_generalSettings) : tr("(No data loaded)"));
}

QString ZEVAGUI::getDataIdHistory(ZEVAFileLeaf::CPtr leaf)
{
    if (!leaf)
        return "(no data)";
    // Joins site, product, configuration and the formatted time with slashes, e.g. the line
    // written after "Loading archive data:".
    return leaf->getSite() + "/" + leaf->getProduct() + "/" + leaf->getConfiguration() + "/"
        + formatFileTimeStamp(leaf->getTime());
}

// --- New data from the data store ---

void ZEVAGUI::dataStoreNewDataAvailable3d(ZEVADataStore*, QStringList const& added, QStringList const& removed)
{
    // Notifications that arrive while the window is closing are dropped before anything is
    // refreshed.
    if (_closing)
        return;
    logDebug("ZEVAGUI::dataStoreNewDataAvailable3d() called.");
    newDataAvailable(ZEVANewDataRelevance::DATA_3D, added, removed);
    logDebug("ZEVAGUI::dataStoreNewDataAvailable3d() finished.");
}

void ZEVAGUI::dataStoreNewDataAvailable2d(ZEVADataStore*, QStringList const& added, QStringList const& removed)
{
    // Same as the 3D handler, but tagged as 2D data so relevance is judged against the 2D
    // selection.
    if (_closing)
        return;
    logDebug("ZEVAGUI::dataStoreNewDataAvailable2d() called.");
    newDataAvailable(ZEVANewDataRelevance::DATA_2D, added, removed);
    logDebug("ZEVAGUI::dataStoreNewDataAvailable2d() finished.");
}

// Something inside (a live update, a list refill) may spin an event loop and deliver the next
// notification before this one ends: that one is queued and handled afterwards, never blocked on.
void ZEVAGUI::newDataAvailable(DataKind kind, QStringList const& added, QStringList const& removed)
{
    if (_handlingNewData) {
        logDebug("New data arrived while handling new data -> queued.");
        // Copies of both lists are kept with the kind, so the queued notification can be handled
        // after this call has returned.
        _queuedNewData.append({ kind, added, removed });
        return;
    }
    _handlingNewData = true;
    handleNewData({ kind, added, removed });
    // Queued notifications run in arrival order. The loop stops once closing starts, and the clear
    // below drops whatever is left at that point.
    while (!_queuedNewData.isEmpty() && !_closing)
        handleNewData(_queuedNewData.takeFirst());
    _queuedNewData.clear();
    // The flag is reset only after the queue drains, so a notification arriving during the loop is
    // queued too.
    _handlingNewData = false;
}

void ZEVAGUI::handleNewData(NewDataNotification const& notification)
{
    ZEVANewDataRelevance const relevance(_dataStore, *_animation);
    // Counted before the lists are refilled, so added files are matched against the selection that
    // was current when they arrived.
    int added = countAddedForSelection(notification.kind, notification.added);
    int const removed = relevance.countRemoved(notification.kind, notification.removed);
    // Checked against the frame on screen before any refresh can replace it.
    bool const shownFileRemoved = shownFrameUses(notification.kind, notification.removed);

    updateAvailableSites();
    updateAvailableProducts();
    bool const live = _generalSettings->isLiveMode();
    // Live mode started before any file of the stored selection existed: the refill has only now
    // been able to select it, so the first file of it counts (a first 2D product as well).
    if (live && added == 0 && (!_dataFrame || (notification.kind == ZEVANewDataRelevance::DATA_2D
                                               && !_dataFrame->getData2d())))
        added = countAddedForSelection(notification.kind, notification.added);

    // Live mode reloads on any relevant addition or removal. Archive mode closes the shown frame
    // if one of its files went, and otherwise rescans only when relevant files were removed; added
    // files never change an archive view.
    if (live && (added > 0 || removed > 0)) {
        updateLiveMode();
    } else if (!live && shownFileRemoved) {
        logHistory(tr("Used file not available anymore:"));
        logHistory(tr(" -> Closing current data."));
        updateData(ZEVADataFrame::Ptr());
    } else if (!live && removed > 0) {
        rescanArchiveSequence();
    }
}

int ZEVAGUI::countAddedForSelection(DataKind kind, QStringList const& added) const
{
    // The keys are the 3D selector's item data (the combined product and configuration string) or
    // the 2D selector's text, each matched together with the selected site.
    QString const product = kind == ZEVANewDataRelevance::DATA_3D ? comboBox_3DProduct->currentData().toString()
                                            : comboBox_2DProduct->currentText();
    return ZEVANewDataRelevance(_dataStore, *_animation)
        .countAdded(kind, added, comboBox_radarSite->currentText(), product);
}

bool ZEVAGUI::shownFrameUses(DataKind kind, QStringList const& removed) const
{
    // False when nothing is shown; otherwise true if any removed file belongs to the shown frame
    // for this kind of data.
    return _dataFrame && ZEVANewDataRelevance::usesAny(kind, *_dataFrame, removed);
}

// The archive sequence loses the frames of removed files; the frame shown stays current.
void ZEVAGUI::rescanArchiveSequence()
{
    logDebug("Archive file removed -> rebuilding the sequence without it.");
    // showSequencePosition runs only when rescanFrames reports true.
    if (_animation->rescanFrames())
        showSequencePosition();
}
