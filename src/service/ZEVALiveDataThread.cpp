/*
 * Runs the service's background rendering. The data store's add notifications arrive on the main
 * thread; each one appends file names to a 3D or a 2D queue and wakes the worker. On each pass,
 * the worker's run loop reloads the settings snapshots and takes one file from each queue. A 3D
 * file becomes one job. A 2D file becomes one job per configuration that has that 2D product and a
 * matching 3D file. Each job builds a data frame under the store's read lock, then hands it to the
 * off-screen visualizer and waits for the picture.
 */
#include "ZEVALiveDataThread.h"

#include "ZEVADataFrame.h"
#include "ZEVAGridGeometry.h"
#include "ZEVALog.h"
#include "ZEVAVisualStyle.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QReadLocker>
#include <QRegularExpression>
#include <QTimer>

#include <vtkTimerLog.h>


namespace {

const int DIRECTORY_CHECK_MS = 60000;
// Terrain is loaded out to one and a half times the grid's half diagonal.
const double TERRAIN_RANGE_PER_HALF_DIAGONAL = 1.5;
// A rule of 73 '=' characters that frames each job's block in the debug log.
const QString JOB_FRAME(73, '=');

QString terrainCachePath()
{
    return QDir::homePath() + "/.zeva3d/cache/terrain";
}

// Replaces every character other than letters, digits, '.', '_' and '-' with one '_' each, so "My
// Site:1" becomes "My_Site_1".
QString safeFileNamePart(QString const& text)
{
    QString safe = text;
    safe.replace(QRegularExpression("[^A-Za-z0-9._-]"), "_");
    return safe;
}

} // namespace

// The settings, data store, visualizer and timer are all built in init() before start(), so the
// worker never sees them half built. They belong to the constructing thread, so the directory
// timer's slot runs in that thread's event loop, not in run().
ZEVALiveDataThread::ZEVALiveDataThread()
    : QThread(nullptr)
    , _stopRequested(false)
    , _finished(false)
    , _sleeping(false)
    , _lastActive(true)
    , _directoryTimer(nullptr)
{
    ZEVALog::Instance()->logDebug("ZEVALiveDataThread::ZEVALiveDataThread() called.");
    ZEVALog::Instance()->logDebug("Initializing background renderer..");
    init();
    ZEVALog::Instance()->logDebug("Starting background renderer thread..");
    start(QThread::InheritPriority);
    ZEVALog::Instance()->logDebug("ZEVALiveDataThread::ZEVALiveDataThread() finished.");
}

ZEVALiveDataThread::~ZEVALiveDataThread()
{
    ZEVALog::Instance()->logDebug("ZEVALiveDataThread::~ZEVALiveDataThread() called.");
    stop();
    ZEVALog::Instance()->logDebug("ZEVALiveDataThread::~ZEVALiveDataThread() finished.");
    // stop() has already seen _finished; wait() also lets run() return completely before the
    // visualizer and data store it uses are released below.
    wait();
    _visualizer.reset();
    _dataStore.reset();
}

void ZEVALiveDataThread::init()
{
    ZEVALog::Instance()->logDebug("ZEVALiveDataThread::init() called.");
    ZEVALog::Instance()->logDebug("Initializing general settings..");
    ZEVAGeneralSettings::Ptr general(new ZEVAGeneralSettings());
    _generalSettings = general;
    ZEVALog::Instance()->logDebug("Initializing background settings..");
    boost::shared_ptr<ZEVABackgroundSettings> background(new ZEVABackgroundSettings());
    _backgroundSettings = background;
    // Because _lastActive starts true, a service that starts with rendering off logs the warning
    // once, here.
    checkActive(*background);

    ZEVALog::Instance()->logDebug("Initializing data store..");
    _dataStore.reset(new ZEVADataStore(this));
    watchDirectories(*general);

    _visualizer.reset(new ZEVAOffscreenVisualizer());

    ZEVALog::Instance()->logDebug("Launching timer for monitoring path changes..");
    _directoryTimer = new QTimer(this);
    connect(_directoryTimer, SIGNAL(timeout()), this, SLOT(updateDataDirectory()));
    _directoryTimer->start(DIRECTORY_CHECK_MS);
    ZEVALog::Instance()->logDebug("ZEVALiveDataThread::init() finished.");
}

void ZEVALiveDataThread::dataStoreNewDataAvailable3d(ZEVADataStore*, QStringList const& added, QStringList const&)
{
    ZEVALog::Instance()->logDebug("ZEVALiveDataThread::dataStoreNewDataAvailable3d() called.");
    enqueue(_queue3d, added);
    ZEVALog::Instance()->logDebug("ZEVALiveDataThread::dataStoreNewDataAvailable3d() finished.");
}

void ZEVALiveDataThread::dataStoreNewDataAvailable2d(ZEVADataStore*, QStringList const& added, QStringList const&)
{
    ZEVALog::Instance()->logDebug("ZEVALiveDataThread::dataStoreNewDataAvailable2d() called.");
    enqueue(_queue2d, added);
    ZEVALog::Instance()->logDebug("ZEVALiveDataThread::dataStoreNewDataAvailable2d() finished.");
}

// Appends under the queue lock and releases it before taking the wait lock, which keeps the
// wait-then-queue lock order. No wake-up is lost: the worker checks the queues while holding the
// wait lock before it sleeps, so either it sees these names or it is already waiting when the
// signal comes.
void ZEVALiveDataThread::enqueue(QStringList& queue, QStringList const& added)
{
    {
        QMutexLocker queueLocker(&_queueLock);
        queue.append(added);
    }
    QMutexLocker waitLocker(&_waitLock);
    // Only a sleeping worker is signalled; a busy one checks the queues again on its next pass.
    if (_sleeping)
        _wakeUp.wakeOne();
}

void ZEVALiveDataThread::watchDirectories(ZEVAGeneralSettings const& settings)
{
    _watchedPath3d = settings.get3DDir();
    _watchedPath2d = settings.get2DDir();
    // The geo directory and terrain cache are passed as well, but only a change of the 3D or 2D
    // path leads to this call again.
    _dataStore->setDirectories(_watchedPath3d, _watchedPath2d, settings.getGeoDir(), terrainCachePath());
}

void ZEVALiveDataThread::updateDataDirectory()
{
    // Runs on the constructing thread every DIRECTORY_CHECK_MS. The fresh snapshot is swapped in
    // under the settings lock, so readers on the worker keep whatever snapshot they already hold.
    ZEVAGeneralSettings::Ptr general(new ZEVAGeneralSettings());
    {
        QMutexLocker locker(&_settingsLock);
        _generalSettings = general;
    }
    // The comparison is with the paths last given to the store, so an unchanged configuration does
    // not re-point the store every minute.
    if (general->get3DDir() != _watchedPath3d || general->get2DDir() != _watchedPath2d)
        watchDirectories(*general);
}

bool ZEVALiveDataThread::checkActive(ZEVABackgroundSettings const& settings)
{
    bool active = settings.isActivated();
    // Warns only on the change from active to inactive. A run of inactive checks logs once, and
    // turning rendering back on arms the warning again.
    if (!active && _lastActive)
        ZEVALog::Instance()->logWarning("ZEVALiveDataThread: background rendering is off - nothing generated");
    _lastActive = active;
    return active;
}

void ZEVALiveDataThread::stop()
{
    ZEVALog::Instance()->logDebug("ZEVALiveDataThread::stop() called.");
    {
        // The flag is set under the wait lock, which sleepUntilWork holds while it checks the flag
        // and starts waiting, so the worker cannot miss it between the check and the wait.
        QMutexLocker locker(&_waitLock);
        _stopRequested = true;
        if (_sleeping)
            _wakeUp.wakeOne();
    }
    // After the event loop has ended nobody finishes a picture: release a job that waits for one.
    _visualizer->cancel();
    // Polls every 10 ms until run() sets _finished as its last step; the calling thread is blocked
    // meanwhile.
    while (!_finished)
        QThread::msleep(10);
    ZEVALog::Instance()->logDebug("ZEVALiveDataThread::stop() finished.");
}

void ZEVALiveDataThread::sleepUntilWork()
{
    // Wait lock first, then queue lock: the same order enqueue keeps.
    QMutexLocker waitLocker(&_waitLock);
    bool queuesEmpty;
    {
        QMutexLocker queueLocker(&_queueLock);
        queuesEmpty = _queue3d.isEmpty() && _queue2d.isEmpty();
    }
    if (!queuesEmpty || _stopRequested)
        return;
    _sleeping = true;
    ZEVALog::Instance()->logDebug("ZEVALiveDataThread: --- GOING TO SLEEP ---");
    // wait() releases the wait lock atomically and takes it back on wake-up. A wake-up without
    // work only makes run() take two empty names and come back here.
    _wakeUp.wait(&_waitLock);
    ZEVALog::Instance()->logDebug("ZEVALiveDataThread: --- WAKE UP ---");
    _sleeping = false;
}

QString ZEVALiveDataThread::takeFirst(QStringList& queue)
{
    QMutexLocker locker(&_queueLock);
    // An empty name means the queue was empty; run() skips it.
    return queue.isEmpty() ? QString() : queue.takeFirst();
}

void ZEVALiveDataThread::reloadSettings()
{
    // Both objects are built outside the lock, so their construction never blocks readers; the
    // lock covers only the pointer swap.
    ZEVAGeneralSettings::Ptr general(new ZEVAGeneralSettings());
    boost::shared_ptr<ZEVABackgroundSettings> background(new ZEVABackgroundSettings());
    QMutexLocker locker(&_settingsLock);
    _generalSettings = general;
    _backgroundSettings = background;
}

ZEVAGeneralSettings::CPtr ZEVALiveDataThread::generalSettings() const
{
    QMutexLocker locker(&_settingsLock);
    return _generalSettings;
}

ZEVALiveDataThread::BackgroundSettingsCPtr ZEVALiveDataThread::backgroundSettings() const
{
    QMutexLocker locker(&_settingsLock);
    return _backgroundSettings;
}

void ZEVALiveDataThread::run()
{
    ZEVALog::Instance()->logDebug("ZEVALiveDataThread::run() called.");
    // Each pass takes at most one file from each queue, so 3D and 2D jobs alternate and neither
    // queue starves the other.
    while (!_stopRequested) {
        sleepUntilWork();
        if (_stopRequested)
            break;
        // Settings are reloaded once per pass, so a change saved between passes reaches the next
        // job.
        reloadSettings();
        QString file3d = takeFirst(_queue3d);
        if (!file3d.isEmpty()) {
            ZEVALog::Instance()->logNotice("ZEVALiveDataThread: new 3D file arrived " + file3d);
            visualize(file3d, false);
        }
        QString file2d = takeFirst(_queue2d);
        if (!file2d.isEmpty()) {
            ZEVALog::Instance()->logNotice("ZEVALiveDataThread: new 2D file arrived " + file2d);
            visualize2D(file2d);
        }
    }
    // _finished is set last, so stop() returns only after run() has got this far.
    _stopRequested = false;
    ZEVALog::Instance()->logDebug("ZEVALiveDataThread::run() finished.");
    _finished = true;
}

QString ZEVALiveDataThread::outputFileName(QString const& site, QString const& configuration, QString const& timeKey,
                                           QString const& extension)
{
    return safeFileNamePart(site) + "_" + safeFileNamePart(configuration) + "_" + safeFileNamePart(timeKey)
           + extension;
}

void ZEVALiveDataThread::visualize(QString const& file, bool triggeredBy2D)
{
    ZEVALog::Instance()->logDebug("");
    ZEVALog::Instance()->logDebug(JOB_FRAME);
    ZEVALog::Instance()->logDebug("Visualize:");
    ZEVALog::Instance()->logDebug(file);
    ZEVALog::Instance()->logDebug(JOB_FRAME);
    vtkSmartPointer<vtkTimerLog> const timer = ZEVAVisualStyle::startedTimer();

    bool rendered = render(file, triggeredBy2D);

    ZEVALog::Instance()->logDebug(JOB_FRAME);
    if (rendered)
        ZEVALog::Instance()->logNotice(
            "File visualized in " + ZEVAVisualStyle::elapsedSeconds(timer) + " seconds.");
    else
        ZEVALog::Instance()->logNotice("File visualization ignored.");
    ZEVALog::Instance()->logDebug(JOB_FRAME);
    ZEVALog::Instance()->logDebug("");
}

bool ZEVALiveDataThread::render(QString const& file, bool triggeredBy2D)
{
    BackgroundSettingsCPtr background = backgroundSettings();
    // checkActive also logs the switch to inactive, once.
    if (!checkActive(*background)) {
        ZEVALog::Instance()->logDebug("Background rendering not active. Skip visualization.");
        return false;
    }
    ZEVADataFrame::Ptr frame = buildDataFrame(file);
    if (!frame) {
        ZEVALog::Instance()->logWarning("Data not available anymore: " + file);
        return false;
    }
    ZEVAFileLeaf::CPtr leaf = frame->getData3d();
    QString product2d = background->get2DProduct(leaf->getConfiguration());
    // absolutePath() resolves a relative directory against the process's current directory, so the
    // default "." writes into the working directory.
    QString outputDirectory = QDir(background->getDirectory()).absolutePath();
    QString path = QDir(outputDirectory)
                       .filePath(outputFileName(leaf->getSite(), leaf->getConfiguration(), leaf->getName(),
                                                background->getOutputFileExtension()));

    // The visualizer reads the settings files again rather than copying this pass's settings: a
    // change written since the pass began (a later job of the same pass, a slow data frame) reaches
    // this picture.
    _visualizer->initVisualization();
    // The job is skipped only when the visualizer declines the frame and the configuration has a
    // 2D product; with no 2D product the job goes on even when canVisualize() says no.
    if (!_visualizer->canVisualize(frame, triggeredBy2D) && !ZEVABackgroundSettings::isNo2DProduct(product2d))
        return false;
    // This is the last stop check before the job starts, so no new picture is begun after stop()
    // has been called.
    if (_stopRequested)
        return false;
    _visualizer->startVisualization(frame, path);
    // Blocks until the picture is ready or the visualizer is cancelled; that result is the job's
    // result.
    return _visualizer->waitUntilReady();
}

// The frame of the job's 3D file, or null when the file is not (or no longer) in the 3D index. The
// store lock is held for reading while the frame looks up its files, and released before the job
// waits for the main thread, which may need the lock for writing.
ZEVADataFrame::Ptr ZEVALiveDataThread::buildDataFrame(QString const& file)
{
    ZEVAGeneralSettings::CPtr general = generalSettings();
    BackgroundSettingsCPtr background = backgroundSettings();
    QReadLocker storeLocker(_dataStore->getStoreLock());
    ZEVAFileLeaf::Ptr leaf;
    {
        ZEVADataStore::Dir3dReader dir3d(*_dataStore);
        // The lookup uses the bare file name; the directory part of the queued path is dropped.
        if (dir3d.index())
            leaf = dir3d.index()->findLeaf(QFileInfo(file).fileName());
    }
    if (!leaf || !leaf->getFile())
        return ZEVADataFrame::Ptr();

    ZEVAFile::CPtr data = leaf->getFile();
    ZEVADataFrame::Ptr frame(new ZEVADataFrame(_dataStore));
    frame->setSite(leaf->getSite());
    frame->setMoment(leaf->getName(), general->getTimeWindow());
    frame->setDataParams3d(leaf->getProduct(), leaf->getConfiguration());
    frame->setDataParams2d(background->get2DProduct(leaf->getConfiguration()));
    // Example: a grid with a half diagonal of 100 asks for terrain out to 150.
    frame->setDataParamsTerrain(TERRAIN_RANGE_PER_HALF_DIAGONAL * ZEVAGridGeometry(*data).getHalfDiagonal());
    // A frame whose 3D data cannot be loaded counts as unavailable, the same as a missing leaf.
    if (!frame->updateData3d())
        return ZEVADataFrame::Ptr();
    frame->updateDataRest();
    return frame;
}

void ZEVALiveDataThread::visualize2D(QString const& file)
{
    ZEVAFileLeaf::Ptr leaf2d;
    QStringList files3d;
    {
        ZEVADataStore::Dir3dReader dir3d(*_dataStore);
        ZEVADataStore::Dir2dReader dir2d(*_dataStore);
        // If either index is missing, the job ends without a log line.
        if (!dir3d.index() || !dir2d.index())
            return;
        leaf2d = dir2d.index()->findLeaf(QFileInfo(file).fileName());
        if (!leaf2d || !leaf2d->getFile()) {
            ZEVALog::Instance()->logWarning("Data not available anymore: " + file);
            return;
        }
        BackgroundSettingsCPtr background = backgroundSettings();
        int window = generalSettings()->getTimeWindow();
        // Only configurations whose chosen 2D product equals this file's product are tried. Each
        // yields at most one 3D file within the time window.
        for (QString const& configuration : ZEVABackgroundSettings::getAllConfigurations()) {
            if (background->get2DProduct(configuration) != leaf2d->getProduct())
                continue;
            ZEVAFileLeaf::Ptr leaf3d = dir3d.index()->find3DFileMatching2DFile(leaf2d, configuration, window);
            if (leaf3d && leaf3d->getFile()) {
                ZEVALog::Instance()->logNotice("Found " + configuration + " file matching 2d product " + file);
                // Names are kept instead of leaves: visualize() looks each one up again and logs
                // it as unavailable if it has gone meanwhile.
                files3d << QFileInfo(leaf3d->getFile()->getPath()).fileName();
            }
        }
    }
    // The jobs run without the index locks: they wait for the main thread.
    for (QString const& file3d : files3d) {
        // Checked between jobs, so a stop cuts short the series of jobs for one 2D file.
        if (_stopRequested)
            return;
        visualize(file3d, true);
    }
}
