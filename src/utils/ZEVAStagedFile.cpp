/*
 * Writes a file through a hidden staging file in the target's directory and renames it over the
 * target only on commit(), so the target is replaced in one step. open() creates a fresh staging
 * name exclusively, write() appends, and commit() closes and renames; discard(), also run by the
 * destructor, closes and removes an unfinished staging file. A descriptor of -1 is the closed
 * state, and each failure records strerror(errno) through fail().
 */
#include "ZEVAStagedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int const RANDOM_CHARACTERS = 8;
// Taken names are skipped; this many in a row mean something else is wrong.
int const CREATE_ATTEMPTS = 100;

QString randomSuffix()
{
    static char const alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < RANDOM_CHARACTERS; ++i)
        suffix += QChar(alphabet[QRandomGenerator::system()->bounded(static_cast<int>(sizeof(alphabet) - 1))]);
    return suffix;
}

QString stagingCandidate(QString const& target)
{
    QFileInfo const info(target);
    // Example: target /data/a.txt gives /data/.a.txt.partial- plus eight random characters;
    // staying in the target's directory lets rename replace it without crossing file systems.
    return info.dir().filePath("." + info.fileName() + ".partial-" + randomSuffix());
}

} // namespace

ZEVAStagedFile::ZEVAStagedFile(QString const& target)
    : _target(target)
    , _descriptor(-1)
{
}

ZEVAStagedFile::~ZEVAStagedFile()
{
    discard();
}

bool ZEVAStagedFile::open()
{
    discard();
    for (int attempt = 0; attempt < CREATE_ATTEMPTS; ++attempt) {
        QString const candidate = stagingCandidate(_target);
        // O_EXCL fails on any existing name, a link included; the mode is narrowed by the umask.
        int const descriptor = ::open(QFile::encodeName(candidate).constData(),
                                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            _descriptor = descriptor;
            _stagingPath = candidate;
            return true;
        }
        // Only a taken name is retried; any other error is recorded at once.
        if (errno != EEXIST)
            break;
    }
    return fail();
}

bool ZEVAStagedFile::write(char const* data, size_t size)
{
    if (_descriptor < 0)
        return false;
    while (size > 0) {
        ssize_t const written = ::write(_descriptor, data, size);
        // Partial writes advance the data and loop; a zero-byte write counts as failure so the
        // loop cannot spin without progress.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return fail();
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

long long ZEVAStagedFile::size() const
{
    struct stat status;
    if (_descriptor < 0 || ::fstat(_descriptor, &status) != 0)
        return -1;
    return status.st_size;
}

bool ZEVAStagedFile::commit()
{
    if (_descriptor < 0)
        return false;
    int const descriptor = _descriptor;
    // Cleared before closing so no later path closes the descriptor twice; fail() runs before
    // unlink so the recorded error is that of close or rename.
    _descriptor = -1;
    if (::close(descriptor) != 0
        || std::rename(QFile::encodeName(_stagingPath).constData(), QFile::encodeName(_target).constData()) != 0) {
        fail();
        ::unlink(QFile::encodeName(_stagingPath).constData());
        _stagingPath.clear();
        return false;
    }
    _stagingPath.clear();
    return true;
}

void ZEVAStagedFile::discard()
{
    if (_descriptor < 0)
        return;
    ::close(_descriptor);
    _descriptor = -1;
    ::unlink(QFile::encodeName(_stagingPath).constData());
    _stagingPath.clear();
}

bool ZEVAStagedFile::writeWhole(QString const& target, QByteArray const& bytes, QString* error)
{
    ZEVAStagedFile file(target);
    // Each step runs only if the one before succeeded; on failure the local's destructor removes
    // any staging file still open.
    bool const written = file.open() && file.write(bytes) && file.commit();
    if (!written && error)
        *error = file.errorString();
    return written;
}

bool ZEVAStagedFile::fail()
{
    _error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}
