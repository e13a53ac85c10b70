#ifndef ZEVAANIMATION_H
#define ZEVAANIMATION_H

#include "ZEVAAnimationFrame.h"
#include "ZEVADataStore.h"
#include "ZEVADirectory.h"
#include "ZEVAVisualizationObserver.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVector>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

// The frame sequence of the viewer: for one data store, site, 3D product, configuration and 2D
// product, the 3D files of a time span ending at an end time, thinned newest first so that
// neighbouring frames are at least an interval apart, oldest first, with one current frame.
// Frames are matched by site and data time, so a rebuild keeps the data frame of every moment
// still wanted. GUI thread only; the product index is read through the store's reader alone.
class ZEVAAnimation : public QObject, private boost::noncopyable
{
    Q_OBJECT

public:
    typedef boost::shared_ptr<ZEVAAnimation> Ptr;
    typedef QVector<ZEVAAnimationFrame::Ptr> FrameList;

    // How much an update redoes; tested from CLEAR down to NONE, the first that applies wins.
    enum UpdateType { UPDATE_CLEAR = -1, UPDATE_NONE = 0, UPDATE_PARAMS = 1, UPDATE_PARTIAL = 2, UPDATE_FULL = 3 };

    // The observer (not owned) gives the general settings at every update.
    explicit ZEVAAnimation(ZEVAVisualizationObserver* observer);
    ~ZEVAAnimation() override;

    // Length and interval in seconds. toLast makes the last frame current; rescan rebuilds even
    // when nothing changed. True when the frames were cleared or rebuilt.
    bool updateFrames(ZEVADataStore::Ptr store, QString const& site, QString const& product,
                      QString const& configuration, QString const& product2d, QDateTime const& end, int length,
                      int interval, bool toLast, bool rescan);
    bool updateParams3d(QString const& product, QString const& configuration);
    bool updateParams2d(QString const& product2d);
    bool updateTimeParams(int length, int interval);
    // Rebuilds the frames with the present parameters, for files that left the index.
    bool rescanFrames();
    // Every frame reloads its product rendering settings.
    void updateProductSettings();
    void resetAnimation();
    // No check: the getters treat an index outside the frames as no frame.
    void goToFrame(int index);

    // The first frame of the list with that site and data time; empty when there is none.
    static ZEVAAnimationFrame::Ptr findFrame(FrameList const& frames, QString const& site, QDateTime const& time);

    int getFrameCount() const { return _frames.size(); }
    // -1 when a clear or a rebuild left no frames.
    int getCurrentIndex() const { return _currentIndex; }
    ZEVAAnimationFrame::Ptr getFrameByIndex(int index) const;
    ZEVAAnimationFrame::Ptr getCurrentFrame() const;
    ZEVADataFrame::Ptr getDataFrameByIndex(int index) const;
    ZEVADataFrame::Ptr getCurrentDataFrame() const;
    // Invalid when there are no frames (no current frame).
    QDateTime getStartTime() const;
    QDateTime getEndTime() const;
    QDateTime getFrameTime() const;

    static QString updateTypeName(UpdateType type);

private:
    struct Counts
    {
        int created = 0;
        int reused = 0;
        int updated = 0;
    };

    UpdateType chooseUpdateType(ZEVADataStore::Ptr const& store, QString const& site, QString const& product,
                                QString const& configuration, QString const& product2d, QDateTime const& end,
                                int length, int interval, bool rescan, int timeWindow) const;
    void storeParameters(ZEVADataStore::Ptr const& store, QString const& site, QString const& product,
                         QString const& configuration, QString const& product2d, QDateTime const& end, int length,
                         int interval, int timeWindow);
    void rebuild(FrameList const& reusable, Counts* counts);
    QVector<ZEVAFileLeaf::Ptr> findSequenceLeaves() const;
    ZEVAAnimationFrame::Ptr reuseFrame(ZEVAAnimationFrame::Ptr const& frame, ZEVAFileLeaf::Ptr const& leaf) const;
    ZEVAAnimationFrame::Ptr createFrame(ZEVAFileLeaf::Ptr const& leaf) const;
    void refreshFrames(Counts* counts);
    bool refreshDataFrame(ZEVADataFrame& dataFrame, QString const& moment) const;
    void chooseCurrentIndex(UpdateType type, bool toLast, QDateTime const& reference);
    int closestFrameIndex(QDateTime const& reference) const;
    bool hasIndex(int index) const { return index >= 0 && index < _frames.size(); }

    ZEVAVisualizationObserver* _observer;
    ZEVADataStore::Ptr _dataStore;
    QString _site;
    QString _product;
    QString _configuration;
    QString _product2d;
    int _timeWindow;
    QDateTime _end;
    int _length;
    int _interval;
    int _currentIndex;
    FrameList _frames;
};

#endif
