#ifndef ZEVADIRWATCHRETRYITEM_H
#define ZEVADIRWATCHRETRYITEM_H

#include <QString>

#include <boost/shared_ptr.hpp>

// A file of a watched directory that was not yet complete when it was offered to the index: its
// name, how many retries in a row found it not grown, and its size when last seen.
class ZEVADirWatchRetryItem
{
public:
    typedef boost::shared_ptr<ZEVADirWatchRetryItem> Ptr;

    ZEVADirWatchRetryItem(QString const& fileName, int size)
        : _fileName(fileName), _retryCount(0), _size(size)
    {
    }
    virtual ~ZEVADirWatchRetryItem() {}

    QString const& getFileName() const { return _fileName; }
    int getRetryCount() const { return _retryCount; }
    int getSize() const { return _size; }

    // A retry saw the file at sizeNow: growth starts the count again, otherwise it grows by one.
    void noteRetry(int sizeNow)
    {
        if (sizeNow > _size) {
            _retryCount = 0;
            _size = sizeNow;
        } else {
            ++_retryCount;
        }
    }

private:
    QString _fileName;
    int _retryCount;
    int _size;
};

#endif
