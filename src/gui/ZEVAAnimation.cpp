/*
 * Keeps the frames of an animation over stored data, ordered oldest to newest, together with the
 * index of the current frame. updateFrames compares the requested store, site, product,
 * configuration, 2D product, end, length and interval, plus the settings' time window, with the
 * stored values. It then picks one of five update kinds, stores the new values, rebuilds,
 * refreshes or clears the list, and chooses the current frame. A rebuild searches the store's 3D
 * index, thins the leaves to at most one per interval and, in a partial update, reuses frames with
 * a matching site and data time. The other update methods re-enter updateFrames with the stored
 * values and one change.
 */
#include "ZEVAAnimation.h"

#include "ZEVALog.h"

#include <QtGlobal>

namespace {

// Sets the geographic range of a new data frame from the volume's horizontal extent.
double const GEO_RANGE_FACTOR = 1.5;

void logDebug(QString const& line)
{
    ZEVALog::Instance()->logDebug(line);
}

QString timeText(QDateTime const& time)
{
    return time.toString(Qt::TextDate);
}

// This is the data time of the leaf's file, used to space and match frames; it differs from the
// leaf's string time key, which positions a data frame.
QDateTime dataTimeOf(ZEVAFileLeaf const& leaf)
{
    return leaf.getFile()->getDataTime();
}

}

// Starts with no frames and with null or zero parameters, so the first valid updateFrames call is
// a full rebuild.
ZEVAAnimation::ZEVAAnimation(ZEVAVisualizationObserver* observer)
    : _observer(observer),
      _timeWindow(0),
      _length(0),
      _interval(0),
      _currentIndex(0)
{
}

ZEVAAnimation::~ZEVAAnimation()
{
    resetAnimation();
}

// Returns true when the frame list was cleared or rebuilt, and false when frames were only
// refreshed or nothing changed.
bool ZEVAAnimation::updateFrames(ZEVADataStore::Ptr store, QString const& site, QString const& product,
                                 QString const& configuration, QString const& product2d, QDateTime const& end,
                                 int length, int interval, bool toLast, bool rescan)
{
    logDebug(QString());
    logDebug(QString(56, '='));
    logDebug("ZEVAAnimation::updateFrames() called.");

    ZEVAGeneralSettings::CPtr const settings = _observer->getVisualizationGeneralSettings();
    Q_ASSERT(settings);
    // The time window comes from the general settings, not from the caller, so a change there
    // alone leads to UPDATE_PARAMS on the next call.
    int const timeWindow = settings->getTimeWindow();
    UpdateType const type =
        chooseUpdateType(store, site, product, configuration, product2d, end, length, interval, rescan, timeWindow);
    logDebug("update type = " + updateTypeName(type));
    QDateTime reference;
    if (type == UPDATE_PARTIAL) {
        logDebug("currentIdx=" + QString::number(_currentIndex));
        logDebug("currentLen=" + QString::number(_frames.size()));
        // The current frame's time must be read before rebuild clears the list; afterwards it
        // selects the closest new frame.
        reference = getFrameTime();
    }

    // A frame of another store reads another index: only a partial rebuild reuses frames.
    FrameList const reusable = type == UPDATE_PARTIAL ? _frames : FrameList();
    // The values are stored before the update so that rebuild and refresh read the new ones. On
    // UPDATE_CLEAR, resetAnimation wipes them again, so the next valid call is a full update.
    storeParameters(store, site, product, configuration, product2d, end, length, interval, timeWindow);

    Counts counts;
    switch (type) {
    case UPDATE_FULL:
    case UPDATE_PARTIAL:
        rebuild(reusable, &counts);
        break;
    case UPDATE_PARAMS:
        refreshFrames(&counts);
        break;
    case UPDATE_CLEAR:
        resetAnimation();
        break;
    case UPDATE_NONE:
        break;
    }
    chooseCurrentIndex(type, toLast, reference);

    logDebug("framesCreated=" + QString::number(counts.created));
    logDebug("framesReused=" + QString::number(counts.reused));
    logDebug("framesUpdated=" + QString::number(counts.updated));
    logDebug("ZEVAAnimation::updateFrames() finished.");
    logDebug(QString(56, '='));
    logDebug(QString());
    return type == UPDATE_CLEAR || type == UPDATE_FULL || type == UPDATE_PARTIAL;
}

ZEVAAnimation::UpdateType ZEVAAnimation::chooseUpdateType(ZEVADataStore::Ptr const& store, QString const& site,
                                                          QString const& product, QString const& configuration,
                                                          QString const& product2d, QDateTime const& end,
                                                          int length, int interval, bool rescan,
                                                          int timeWindow) const
{
    // The checks run from the widest change to the narrowest, and the first match wins. Example:
    // the same store and site with only a new length give UPDATE_PARTIAL. Only a new 2D product or
    // time window gives UPDATE_PARAMS. An empty frame list always forces UPDATE_FULL for valid
    // input.
    if (!store || site.isEmpty() || product.isEmpty() || configuration.isEmpty())
        return UPDATE_CLEAR;
    if (_frames.isEmpty() || store != _dataStore || site != _site)
        return UPDATE_FULL;
    if (rescan || product != _product || configuration != _configuration || end != _end || length != _length
        || interval != _interval)
        return UPDATE_PARTIAL;
    if (product2d != _product2d || timeWindow != _timeWindow)
        return UPDATE_PARAMS;
    return UPDATE_NONE;
}

void ZEVAAnimation::storeParameters(ZEVADataStore::Ptr const& store, QString const& site, QString const& product,
                                    QString const& configuration, QString const& product2d, QDateTime const& end,
                                    int length, int interval, int timeWindow)
{
    _dataStore = store;
    _site = site;
    _product = product;
    _configuration = configuration;
    _product2d = product2d;
    _timeWindow = timeWindow;
    _end = end;
    _length = length;
    _interval = interval;

    QString const separator(20, '=');
    logDebug(separator);
    logDebug("site: " + site);
    logDebug("product: " + product);
    logDebug("configuration: " + configuration);
    // Length and interval are in seconds. Example: end 12:00 with length 3600 logs a start of
    // 11:00 and a middle of 11:30.
    logDebug("time_start: " + timeText(end.addSecs(-length)));
    logDebug("time_middle: " + timeText(end.addSecs(-(length / 2))));
    logDebug("time_end: " + timeText(end));
    logDebug("time_length: " + QString::number(length));
    logDebug("time_interval: " + QString::number(interval));
    logDebug(separator);
}

void ZEVAAnimation::rebuild(FrameList const& reusable, Counts* counts)
{
    _frames.clear();
    QVector<ZEVAFileLeaf::Ptr> const leaves = findSequenceLeaves();
    for (int i = 0; i < leaves.size(); ++i)
        logDebug("Data #" + QString::number(i) + ": stamp=" + leaves.at(i)->getTime());
    logDebug("Frames populated: " + QString::number(leaves.size()));

    // Newest first: each kept leaf is at least an interval older than the one kept before it.
    QDateTime lastKeptTime;
    // Example with interval 300 and leaves at 12:00, 11:58, 11:55 and 11:50: 12:00 is kept. 11:58
    // is 120 s from it and is skipped. 11:55 and 11:50 are each 300 s from the last kept leaf and
    // are kept. Prepending leaves the list oldest first.
    for (int i = leaves.size() - 1; i >= 0; --i) {
        ZEVAFileLeaf::Ptr const& leaf = leaves.at(i);
        QDateTime const dataTime = dataTimeOf(*leaf);
        qint64 const diff = lastKeptTime.isValid() ? dataTime.secsTo(lastKeptTime) : -1;
        logDebug("diff=" + QString::number(diff) + ", interval=" + QString::number(_interval));
        if (lastKeptTime.isValid() && diff < _interval)
            continue;

        logDebug("Frame #" + QString::number(_frames.size()) + ": time=" + timeText(_end)
                 + ", stamp=" + timeText(dataTime));
        ZEVAAnimationFrame::Ptr const old = findFrame(reusable, _site, dataTime);
        ZEVAAnimationFrame::Ptr const frame = old ? reuseFrame(old, leaf) : createFrame(leaf);
        if (!frame) {
            // The file left the index since the search; an older leaf may take its place.
            logDebug("  -3d data not available -> frame dropped.");
            continue;
        }
        // Counts the frame as reused or created, depending on whether a matching old frame was
        // found.
        ++(old ? counts->reused : counts->created);
        _frames.prepend(frame);
        // A dropped leaf leaves lastKeptTime unchanged, so the next leaf is measured against the
        // last frame actually kept.
        lastKeptTime = dataTime;
    }
    logDebug("Frames sequenced: " + QString::number(_frames.size()));
}

// Copied out of the index so that no index lock is held while data frames load.
QVector<ZEVAFileLeaf::Ptr> ZEVAAnimation::findSequenceLeaves() const
{
    QVector<ZEVAFileLeaf::Ptr> leaves;
    bool hasIndex = false;
    {
        // The reader lives only in this block, so it is released before the leaves are logged and
        // returned.
        ZEVADataStore::Dir3dReader dir3d(*_dataStore);
        hasIndex = bool(dir3d.index());
        if (hasIndex) {
            // The search is centred on the end minus half the length and spans the full length;
            // nodes that are not file leaves are dropped.
            ZEVADirectory::NodeMap const found = dir3d.index()->findLeaves(
                ZEVADirTop::literalPattern(_site), ZEVADirTop::literalPattern(_product),
                ZEVADirTop::literalPattern(_configuration), _end.addSecs(-(_length / 2)), _length);
            for (ZEVADirectory::Ptr const& node : found) {
                ZEVAFileLeaf::Ptr const leaf = boost::dynamic_pointer_cast<ZEVAFileLeaf>(node);
                if (leaf)
                    leaves << leaf;
            }
        }
    }
    logDebug(hasIndex ? "Found leaves: " + QString::number(leaves.size()) : QString("No 3d product index."));
    return leaves;
}

// The time key is taken as well: after a change of configuration the file of the same data time
// may carry another key.
ZEVAAnimationFrame::Ptr ZEVAAnimation::reuseFrame(ZEVAAnimationFrame::Ptr const& frame,
                                                  ZEVAFileLeaf::Ptr const& leaf) const
{
    logDebug("  -reusing old frame.");
    // A reused frame survives only if its data frame still finds 3D data under the leaf's time
    // key.
    return refreshDataFrame(*frame->getDataFrame(), leaf->getTime()) ? frame : ZEVAAnimationFrame::Ptr();
}

ZEVAAnimationFrame::Ptr ZEVAAnimation::createFrame(ZEVAFileLeaf::Ptr const& leaf) const
{
    logDebug("  -creating new frame.");
    // The frame's site and time come from the 3D data the data frame found, not from the leaf, so
    // these are the values that findFrame later compares.
    ZEVADataFrame::Ptr const dataFrame(new ZEVADataFrame(_dataStore, leaf->getSite(), leaf->getTime(),
                                                         leaf->getProduct(), leaf->getConfiguration(), _product2d,
                                                         _timeWindow, GEO_RANGE_FACTOR));
    ZEVAFileLeaf::CPtr const data3d = dataFrame->getData3d();
    if (!data3d)
        return ZEVAAnimationFrame::Ptr();
    return ZEVAAnimationFrame::Ptr(new ZEVAAnimationFrame(dataFrame, data3d->getSite(), dataTimeOf(*data3d)));
}

// Existing data frames also take the present time window, so that a change of the window reaches
// the 2D match of every frame, not only of frames made afterwards.
void ZEVAAnimation::refreshFrames(Counts* counts)
{
    // Frames are kept and counted as updated even when their 3D data is no longer found, because
    // the result of refreshDataFrame is ignored here.
    for (ZEVAAnimationFrame::Ptr const& frame : _frames) {
        ZEVADataFrame& dataFrame = *frame->getDataFrame();
        refreshDataFrame(dataFrame, dataFrame.getMoment());
        ++counts->updated;
    }
}

bool ZEVAAnimation::refreshDataFrame(ZEVADataFrame& dataFrame, QString const& moment) const
{
    // All parameters are set before the two updates, so both lookups use the new moment, window
    // and products; the return value reports whether 3D data was found.
    dataFrame.setMoment(moment, _timeWindow);
    dataFrame.setDataParams3d(_product, _configuration);
    dataFrame.setDataParams2d(_product2d);
    bool const found = dataFrame.updateData3d();
    dataFrame.updateDataRest();
    return found;
}

void ZEVAAnimation::chooseCurrentIndex(UpdateType type, bool toLast, QDateTime const& reference)
{
    // With no frames, last is -1. toLast overrides every update kind. A clear or full rebuild also
    // selects the newest frame. UPDATE_PARAMS and UPDATE_NONE keep the index as it was.
    int const last = _frames.size() - 1;
    if (toLast) {
        _currentIndex = last;
        logDebug("Reset to last frame: " + QString::number(_currentIndex));
    } else if (type == UPDATE_CLEAR || type == UPDATE_FULL) {
        _currentIndex = last;
        logDebug("Selected last frame: " + QString::number(_currentIndex));
    } else if (type == UPDATE_PARTIAL && _frames.isEmpty()) {
        _currentIndex = -1;
        logDebug("No new frame found: selected last frame: " + QString::number(_currentIndex));
    } else if (type == UPDATE_PARTIAL) {
        // Only reached with a non-empty list, which closestFrameIndex needs for its first lookup.
        _currentIndex = closestFrameIndex(reference);
        logDebug("New frame found: selected closest frame: " + QString::number(_currentIndex));
    }
}

// On equal distance the newer frame wins; without a reference the last one.
int ZEVAAnimation::closestFrameIndex(QDateTime const& reference) const
{
    int closest = _frames.size() - 1;
    if (!reference.isValid())
        return closest;
    qint64 closestDistance = qAbs(_frames.at(closest)->getDataTime().secsTo(reference));
    // Walking back from the newest frame with a strict comparison keeps the newer frame on a tie.
    // Example: frames at 11:50, 11:55 and 12:00 with reference 11:57:30 give distances 450, 150
    // and 150, so index 2 stays.
    for (int i = closest - 1; i >= 0; --i) {
        qint64 const distance = qAbs(_frames.at(i)->getDataTime().secsTo(reference));
        if (distance < closestDistance) {
            closest = i;
            closestDistance = distance;
        }
    }
    return closest;
}

// Passes the stored values except the changed ones and never forces the last frame; when frames
// exist, a new product or configuration makes the update partial.
bool ZEVAAnimation::updateParams3d(QString const& product, QString const& configuration)
{
    logDebug("ZEVAAnimation::updateParams3d() called.");
    bool const rebuilt =
        updateFrames(_dataStore, _site, product, configuration, _product2d, _end, _length, _interval, false, false);
    logDebug("ZEVAAnimation::updateParams3d() finished.");
    return rebuilt;
}

bool ZEVAAnimation::updateParams2d(QString const& product2d)
{
    logDebug("ZEVAAnimation::updateParams2d() called.");
    bool const rebuilt =
        updateFrames(_dataStore, _site, _product, _configuration, product2d, _end, _length, _interval, false, false);
    logDebug("ZEVAAnimation::updateParams2d() finished.");
    return rebuilt;
}

bool ZEVAAnimation::updateTimeParams(int length, int interval)
{
    logDebug("ZEVAAnimation::updateTimeParams() called.");
    bool const rebuilt =
        updateFrames(_dataStore, _site, _product, _configuration, _product2d, _end, length, interval, false, false);
    logDebug("ZEVAAnimation::updateTimeParams() finished.");
    return rebuilt;
}

bool ZEVAAnimation::rescanFrames()
{
    logDebug("ZEVAAnimation::rescanFrames() called.");
    // When frames exist for the same store and site, the rescan flag makes the update partial even
    // with unchanged parameters, so new files in the index become frames while matching ones are
    // reused.
    bool const rebuilt =
        updateFrames(_dataStore, _site, _product, _configuration, _product2d, _end, _length, _interval, false, true);
    logDebug("ZEVAAnimation::rescanFrames() finished.");
    return rebuilt;
}

void ZEVAAnimation::updateProductSettings()
{
    logDebug("ZEVAAnimation::updateProductSettings() called.");
    // Passes the settings change to every data frame without rebuilding or reselecting frames.
    for (ZEVAAnimationFrame::Ptr const& frame : _frames)
        frame->getDataFrame()->updateProductSettings();
    logDebug("ZEVAAnimation::updateProductSettings() finished.");
}

void ZEVAAnimation::resetAnimation()
{
    _frames.clear();
    _dataStore.reset();
    _site.clear();
    _product.clear();
    _configuration.clear();
    _product2d.clear();
    _timeWindow = 0;
    _end = QDateTime();
    _length = 0;
    _interval = 0;
    // The index returns to 0; when called from updateFrames on a clear, chooseCurrentIndex then
    // sets it to -1.
    _currentIndex = 0;
}

void ZEVAAnimation::goToFrame(int index)
{
    // There is no range check here; the getters test the index through hasIndex and return null
    // when it fails.
    _currentIndex = index;
}

// Returns the first frame matching both site and data time, or null when none matches.
ZEVAAnimationFrame::Ptr ZEVAAnimation::findFrame(FrameList const& frames, QString const& site, QDateTime const& time)
{
    for (ZEVAAnimationFrame::Ptr const& frame : frames) {
        if (frame->getSite() == site && frame->getDataTime() == time)
            return frame;
    }
    return ZEVAAnimationFrame::Ptr();
}

ZEVAAnimationFrame::Ptr ZEVAAnimation::getFrameByIndex(int index) const
{
    return hasIndex(index) ? _frames.at(index) : ZEVAAnimationFrame::Ptr();
}

ZEVAAnimationFrame::Ptr ZEVAAnimation::getCurrentFrame() const
{
    return getFrameByIndex(_currentIndex);
}

ZEVADataFrame::Ptr ZEVAAnimation::getDataFrameByIndex(int index) const
{
    return hasIndex(index) ? _frames.at(index)->getDataFrame() : ZEVADataFrame::Ptr();
}

ZEVADataFrame::Ptr ZEVAAnimation::getCurrentDataFrame() const
{
    return getDataFrameByIndex(_currentIndex);
}

QDateTime ZEVAAnimation::getStartTime() const
{
    // The first frame is the oldest because rebuild prepends from newest to oldest; an empty list
    // gives an invalid time.
    return _frames.isEmpty() ? QDateTime() : _frames.first()->getDataTime();
}

QDateTime ZEVAAnimation::getEndTime() const
{
    return _frames.isEmpty() ? QDateTime() : _frames.last()->getDataTime();
}

QDateTime ZEVAAnimation::getFrameTime() const
{
    ZEVAAnimationFrame::Ptr const frame = getCurrentFrame();
    return frame ? frame->getDataTime() : QDateTime();
}

QString ZEVAAnimation::updateTypeName(UpdateType type)
{
    switch (type) {
    case UPDATE_CLEAR:
        return "UPDATE_CLEAR";
    case UPDATE_FULL:
        return "UPDATE_FULL";
    case UPDATE_PARTIAL:
        return "UPDATE_PARTIAL";
    case UPDATE_PARAMS:
        return "UPDATE_PARAMS";
    case UPDATE_NONE:
        break;
    }
    // Reached for UPDATE_NONE and for any value outside the enumeration.
    return "UPDATE_NONE";
}
