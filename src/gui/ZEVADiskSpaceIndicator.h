#ifndef ZEVADISKSPACEINDICATOR_H
#define ZEVADISKSPACEINDICATOR_H

#include <QProgressBar>
#include <QString>

class QLineEdit;
class QTimer;

// Bar beside a directory field showing how full the directory's file system is, coloured by usage,
// with a history warning each time usage rises past 70 % or 90 %.
class ZEVADiskSpaceIndicator : public QProgressBar
{
    Q_OBJECT

public:
    explicit ZEVADiskSpaceIndicator(QWidget* parent = nullptr);
    ~ZEVADiskSpaceIndicator() override;

    static const int POLL_SECONDS = 30;

    // Re-reads the file system every given number of seconds; no effect while already polling.
    void startPolling(int seconds);
    // Follows the directory typed into the field and polls its file system every POLL_SECONDS.
    void watch(QLineEdit* field);
    void stopPolling();
    bool isPolling() const { return _pollTimer != nullptr; }

    void setPath(QString const& path) { _path = path; }
    QString const& getPath() const { return _path; }

    // Reads the file system of the path and updates the bar; false when the space cannot be read.
    bool checkSpace();
    // Updates the bar from the given figures in megabytes instead of the file system.
    void setSpaceValues(qint64 totalMb, qint64 usedMb);
    void giveAlert(int percent);
    void historyAlert(int level);
    void setSpaceTooltip(int percent);

    qint64 getTotal() const { return _total; }
    qint64 getUsed() const { return _used; }

    static int usagePercent(qint64 totalMb, qint64 usedMb);
    static QString formatMegabytes(qint64 megabytes);

public slots:
    void pathChanged(QString const& path);
    void periodicCheck();

private:
    bool isUnchanged(qint64 totalMb, qint64 availableMb) const;
    void reportUnreadable(bool readable);

    QTimer* _pollTimer;
    QString _path;
    qint64 _total;
    qint64 _used;
    bool _alert90Shown;
    bool _alert70Shown;
    // An unreadable file system is logged once until it becomes readable or the path changes.
    bool _unreadableLogged;
};

#endif
