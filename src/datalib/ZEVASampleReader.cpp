#include "ZEVASampleReader.h"

#include <QFile>
#include <QtEndian>

namespace {

qint64 exactSampleCount(ZEVAFile const& file)
{
    qint64 const x = file.getXPoints();
    qint64 const y = file.getYPoints();
    qint64 const z = file.getZPoints();
    if (x <= 0 || y <= 0 || z <= 0 || file.getItemSize() <= 0)
        return 0;
    qint64 const dataBytes = static_cast<qint64>(file.getTotalFileSize()) - file.getHeaderSize();
    // Compared by division so that a huge declared grid cannot overflow.
    qint64 const samples = dataBytes / file.getItemSize();
    if (dataBytes <= 0 || dataBytes % file.getItemSize() != 0 || samples % x != 0 || samples / x % y != 0
        || samples / x / y != z)
        return 0;
    return samples;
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
    , _sampleCount(exactSampleCount(file))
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
