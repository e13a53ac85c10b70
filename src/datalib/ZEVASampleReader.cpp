#include "ZEVASampleReader.h"

#include <QFile>
#include <QtEndian>

namespace {

// Validation has already checked that the header's grid fills the data part of its total size
// exactly, so the item count of a valid file is also the number of samples on disk.
qint64 validSampleCount(ZEVAFile const& file)
{
    return file.isValid() ? file.getItemCount() : 0;
}

bool readFully(QFile& in, char* target, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        qint64 const got = in.read(target + done, size - done);
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

} // namespace

ZEVASampleReader::ZEVASampleReader(ZEVAFile const& file)
    : _file(file)
    , _itemSize(file.getItemSize())
    , _sampleCount(validSampleCount(file))
{
}

bool ZEVASampleReader::read(void* destination) const
{
    if (_sampleCount == 0)
        return false;
    QFile in(_file.getPath());
    if (!in.open(QIODevice::ReadOnly) || in.size() != static_cast<qint64>(_file.getTotalFileSize())
        || !in.seek(_file.getHeaderSize()) || !readFully(in, static_cast<char*>(destination), getDataBytes()))
        return false;
    if (_itemSize == 2)
        qFromLittleEndian<quint16>(destination, _sampleCount, destination);
    return true;
}
