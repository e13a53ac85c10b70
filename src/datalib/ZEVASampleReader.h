#ifndef ZEVASAMPLEREADER_H
#define ZEVASAMPLEREADER_H

#include "ZEVAFile.h"

#include <QtGlobal>

// Reads the samples of a product file, whose header has been read: X x Y x Z one- or two-byte
// samples, x fastest, then y, then the level, little-endian on disk. Sizes are counted in 64 bits.
class ZEVASampleReader
{
public:
    explicit ZEVASampleReader(ZEVAFile const& file);

    // The samples the header's grid declares; 0 for a file that is not valid (among other things, one
    // whose grid has an empty axis or does not fill the data part of the header's total size exactly).
    qint64 getSampleCount() const { return _sampleCount; }
    int getItemSize() const { return _itemSize; }
    qint64 getDataBytes() const { return _sampleCount * _itemSize; }

    // Reads every sample into destination (getDataBytes() bytes), two-byte samples in host order.
    // False when there is no sample, the file cannot be opened, its size on disk differs from the
    // header's total size, or it ends early.
    bool read(void* destination) const;

private:
    ZEVAFile const& _file;
    int _itemSize;
    qint64 _sampleCount;
};

#endif
