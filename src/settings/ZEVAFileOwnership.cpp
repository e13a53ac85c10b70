/*
 * Records a file's owner, group and permission bits with stat, and puts them back with chown and
 * chmod after the file was rewritten. restore stats the file again, changes only what differs, and
 * logs each failed call with the errno text.
 */
#include "ZEVAFileOwnership.h"

#include "ZEVALog.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

ZEVAFileOwnership::ZEVAFileOwnership(QString const& fileName)
    : _fileName(fileName)
    , _exists(false)
    , _owner(0)
    , _group(0)
    , _mode(0)
{
    struct stat status;
    if (::stat(QFile::encodeName(fileName).constData(), &status) == 0) {
        _exists = true;
        _owner = status.st_uid;
        _group = status.st_gid;
        // Masking with 07777 drops the file-type bits, so the value can be compared with a later
        // stat and passed to chmod.
        _mode = status.st_mode & 07777;
    }
}

void ZEVAFileOwnership::restore() const
{
    ZEVAFileOwnership const after(_fileName);
    if (!_exists || !after._exists)
        return;
    QByteArray const path = QFile::encodeName(_fileName);
    if ((after._owner != _owner || after._group != _group) && ::chown(path.constData(), _owner, _group) != 0)
        ZEVALog::Instance()->logError("Could not give the settings file " + _fileName + " back to its owner (uid "
                                      + QString::number(_owner) + "): " + QString::fromLocal8Bit(strerror(errno)));
    // The mode is read afresh after chown, since chown can clear the set-user-ID and set-group-ID
    // bits.
    if (ZEVAFileOwnership(_fileName)._mode != _mode && ::chmod(path.constData(), _mode) != 0)
        ZEVALog::Instance()->logError("Could not restore the mode of the settings file " + _fileName + ": "
                                      + QString::fromLocal8Bit(strerror(errno)));
}
