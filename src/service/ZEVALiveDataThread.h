#ifndef ZEVALIVEDATATHREAD_H
#define ZEVALIVEDATATHREAD_H

#include "ZEVABackgroundSettings.h"
#include "ZEVADataStore.h"
#include "ZEVADataStoreObserver.h"
#include "ZEVAGeneralSettings.h"
#include "ZEVAOffscreenVisualizer.h"

#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <boost/noncopyable.hpp>

#include <atomic>

class QTimer;

// The service's worker object. On the main thread it queues the product files that the data store
// reports as added; its worker thread takes them one at a time and renders one picture per job
// through the off-screen visualizer. A 60-second timer keeps the watched directories in line with
// the general settings.
//
// Locks: the wait lock (sleeping flag, stop request, wake-up) is always taken before the queue lock.
// Settings are published as immutable snapshots under the settings lock.
class ZEVALiveDataThread : public QThread, public ZEVADataStoreObserver, private boost::noncopyable
{
    Q_OBJECT

public:
    ZEVALiveDataThread();
    ~ZEVALiveDataThread() override;

    void dataStoreNewDataAvailable3d(ZEVADataStore* store, QStringList const& added,
                                     QStringList const& removed) override;
    void dataStoreNewDataAvailable2d(ZEVADataStore* store, QStringList const& added,
                                     QStringList const& removed) override;

    // Ends the worker loop (releasing a job that waits for its picture) and waits for it.
    void stop();

    // The output file name of a 3D file's picture: site, configuration and time key joined by "_",
    // reduced to characters that are safe in a file name, and the format's extension.
    static QString outputFileName(QString const& site, QString const& configuration, QString const& timeKey,
                                  QString const& extension);

protected:
    void run() override;

private slots:
    void updateDataDirectory();

private:
    typedef boost::shared_ptr<ZEVABackgroundSettings const> BackgroundSettingsCPtr;

    void init();
    void watchDirectories(ZEVAGeneralSettings const& settings);
    bool checkActive(ZEVABackgroundSettings const& settings);
    void enqueue(QStringList& queue, QStringList const& added);
    void sleepUntilWork();
    QString takeFirst(QStringList& queue);
    void reloadSettings();
    ZEVAGeneralSettings::CPtr generalSettings() const;
    BackgroundSettingsCPtr backgroundSettings() const;

    void visualize(QString const& file, bool triggeredBy2D);
    void visualize2D(QString const& file);
    ZEVADataFrame::Ptr buildDataFrame(QString const& file);
    bool render(QString const& file, bool triggeredBy2D);

    std::atomic<bool> _stopRequested;
    std::atomic<bool> _finished;
    QMutex _waitLock;
    QWaitCondition _wakeUp;
    QMutex _queueLock;
    QStringList _queue3d;
    QStringList _queue2d;
    bool _sleeping;
    bool _lastActive;
    ZEVADataStore::Ptr _dataStore;
    QString _watchedPath3d;
    QString _watchedPath2d;
    mutable QMutex _settingsLock;
    ZEVAGeneralSettings::CPtr _generalSettings;
    BackgroundSettingsCPtr _backgroundSettings;
    ZEVAOffscreenVisualizer::Ptr _visualizer;
    QTimer* _directoryTimer;
};

#endif
