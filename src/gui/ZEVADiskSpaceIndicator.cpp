/*
 * Shows the fill level of the file system under a directory path as a 0 to 100 bar. The path
 * arrives from a watched line edit's text changes, and a timer re-checks the same path. Each check
 * hides the bar unless the path is an existing directory whose space can be read. New figures set
 * the value, colour and tooltip, and a rise past a threshold adds a history entry; figures equal
 * to the last ones are skipped.
 */
#include "ZEVADiskSpaceIndicator.h"

#include "ZEVAApplication.h"
#include "ZEVALog.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include <cmath>

namespace {

int const RED_ABOVE = 90;
int const YELLOW_ABOVE = 70;
qint64 const MEGABYTES_PER_GIGABYTE = 1024;

}

ZEVADiskSpaceIndicator::ZEVADiskSpaceIndicator(QWidget* parent)
    : QProgressBar(parent)
    , _pollTimer(nullptr)
    , _total(0)
    , _used(0)
    , _alert90Shown(false)
    , _alert70Shown(false)
    , _unreadableLogged(false)
{
    setRange(0, 100);
}

ZEVADiskSpaceIndicator::~ZEVADiskSpaceIndicator()
{
    stopPolling();
}

void ZEVADiskSpaceIndicator::watch(QLineEdit* field)
{
    connect(field, &QLineEdit::textChanged, this, &ZEVADiskSpaceIndicator::pathChanged);
    // Each call connects the field again, but the timer is made only once.
    startPolling(POLL_SECONDS);
}

void ZEVADiskSpaceIndicator::startPolling(int seconds)
{
    if (_pollTimer)
        return;
    _pollTimer = new QTimer(this);
    // This connect is string-based, so periodicCheck must stay declared as a slot.
    connect(_pollTimer, SIGNAL(timeout()), this, SLOT(periodicCheck()));
    // Converts seconds to the milliseconds QTimer expects.
    _pollTimer->start(seconds * 1000);
}

void ZEVADiskSpaceIndicator::stopPolling()
{
    if (!_pollTimer)
        return;
    _pollTimer->stop();
    delete _pollTimer;
    _pollTimer = nullptr;
}

void ZEVADiskSpaceIndicator::pathChanged(QString const& path)
{
    // A new path may log its unreadable state once more.
    if (path != _path)
        _unreadableLogged = false;
    _path = path;
    // Short-circuit: the disk is read only for an existing directory, and a file system whose
    // space cannot be read hides the bar too.
    bool const shown = !path.isEmpty() && QFileInfo(path).isDir() && checkSpace();
    setVisible(shown);
    if (shown)
        repaint();
}

void ZEVADiskSpaceIndicator::periodicCheck()
{
    pathChanged(_path);
}

bool ZEVADiskSpaceIndicator::checkSpace()
{
    int totalMb = 0;
    int availableMb = 0;
    bool const readable = ZEVAApplication::getDiskSpace(_path, totalMb, availableMb);
    reportUnreadable(readable);
    // Figures equal to the stored ones skip setSpaceValues and its style and tooltip updates.
    if (!isUnchanged(totalMb, availableMb))
        setSpaceValues(totalMb, qint64(totalMb) - availableMb);
    return readable;
}

bool ZEVADiskSpaceIndicator::isUnchanged(qint64 totalMb, qint64 availableMb) const
{
    // Compares against the stored used space: a stored total of 1000 with 600 used matches a
    // reading of total 1000 with 400 available.
    return totalMb == _total && totalMb - _used == availableMb;
}

void ZEVADiskSpaceIndicator::reportUnreadable(bool readable)
{
    if (readable) {
        _unreadableLogged = false;
        return;
    }
    if (_unreadableLogged)
        return;
    _unreadableLogged = true;
    ZEVALog::Instance()->logWarning("Disk space of " + _path + " cannot be read.");
}

void ZEVADiskSpaceIndicator::setSpaceValues(qint64 totalMb, qint64 usedMb)
{
    // Negative figures are kept as 0.
    _total = qMax<qint64>(totalMb, 0);
    _used = qMax<qint64>(usedMb, 0);
    int const percent = usagePercent(_total, _used);
    // With no total, the bar shows 100 % with no colour change and no alert.
    if (_total != 0)
        giveAlert(percent);
    setValue(percent);
    setSpaceTooltip(percent);
}

int ZEVADiskSpaceIndicator::usagePercent(qint64 totalMb, qint64 usedMb)
{
    if (totalMb == 0)
        return 100;
    // Rounds half up: 4995 used of 10000 gives 49.95 + 0.5, floored to 50. More used than total is
    // capped at 100.
    double const rounded = std::floor(double(usedMb) * 100.0 / double(totalMb) + 0.5);
    return int(qBound(0.0, rounded, 100.0));
}

void ZEVADiskSpaceIndicator::giveAlert(int percent)
{
    // The flags make each rise log once. At 95 both are set; a fall to 80 clears only the 90 flag,
    // so a rise to 91 logs again, while the 70 warning waits for a fall to 70 or below.
    if (percent > RED_ABOVE) {
        setStyleSheet("QProgressBar::chunk {background-color: red;}");
        if (!_alert90Shown)
            historyAlert(RED_ABOVE);
        _alert90Shown = true;
        _alert70Shown = true;
    } else if (percent > YELLOW_ABOVE) {
        setStyleSheet("QProgressBar::chunk {background-color: yellow;}");
        if (!_alert70Shown)
            historyAlert(YELLOW_ABOVE);
        _alert90Shown = false;
        _alert70Shown = true;
    } else {
        setStyleSheet("QProgressBar::chunk {background-color: green;}");
        _alert90Shown = false;
        _alert70Shown = false;
    }
}

void ZEVADiskSpaceIndicator::historyAlert(int level)
{
    ZEVALog::Instance()->logHistory(tr("Disk space used more than %1%").arg(level));
    ZEVALog::Instance()->logHistory(tr("  - path: %1").arg(_path));
}

QString ZEVADiskSpaceIndicator::formatMegabytes(qint64 megabytes)
{
    // Up to 1024 the value is shown exactly in megabytes. Above that it is rounded to whole
    // gigabytes: 1535 gives (1535+512)/1024 = 1 GB, and 1536 gives 2 GB.
    if (megabytes <= MEGABYTES_PER_GIGABYTE)
        return QString::number(megabytes) + "MB";
    qint64 const gigabytes = (megabytes + MEGABYTES_PER_GIGABYTE / 2) / MEGABYTES_PER_GIGABYTE;
    return QString::number(gigabytes) + "GB";
}

void ZEVADiskSpaceIndicator::setSpaceTooltip(int percent)
{
    // A zero total gets an explanatory text instead of figures.
    if (_total <= 0) {
        setToolTip(tr("Disk space information not available"));
        return;
    }
    setToolTip(QString::number(percent) + "% " + tr("of disk space is used") + " (" + formatMegabytes(_used) + "/"
               + formatMegabytes(_total) + ")");
}
