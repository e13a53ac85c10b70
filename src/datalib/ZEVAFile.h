#ifndef ZEVAFILE_H
#define ZEVAFILE_H

#include "ZEVACoordinate.h"
#include "ZEVADataType.h"
#include "ZEVAGeoProjection.h"
#include "ZEVAPoint3D.h"

#include <QDateTime>
#include <QString>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>

// One product file: a 640-byte little-endian header followed by the samples of a regular grid.
// The header is read and validated once, at construction; the object never changes afterwards and
// may be shared between threads.
class QFileInfo;

class ZEVAFile : private boost::noncopyable
{
public:
    typedef boost::shared_ptr<ZEVAFile> Ptr;
    typedef boost::shared_ptr<ZEVAFile const> CPtr;

    enum Status {
        STATUS_VALID = 0,
        STATUS_MISSING = 1,
        STATUS_INCOMPLETE = 2,
        STATUS_NO_DATA = 3,
        STATUS_INVALID = 4,
        STATUS_CANNOT_OPEN = 6
    };

    static int const HEADER_SIZE = 640;
    // What no radar produces: a grid wider or longer than this, in metres, or with more samples
    // than this. Such a file is refused as invalid before anything is built from it.
    static constexpr double MAX_EXTENT_M = 2000000.0;
    static constexpr qint64 MAX_ITEM_COUNT = 100000000;

    explicit ZEVAFile(QString const& path);
    virtual ~ZEVAFile();

    virtual QString getSite() const;
    virtual QString getProduct() const;
    virtual QString getConfiguration() const;
    virtual QString getTime() const;
    virtual QString getPath() const;
    virtual QString getName() const;
    virtual QString getBaseName() const;

    bool isValid() const { return _status == STATUS_VALID; }
    int getStatus() const { return _status; }

    int getXPoints() const;
    int getYPoints() const;
    int getZPoints() const;
    int getXScale() const;
    int getYScale() const;
    int getZScale() const;
    int getXRadar() const;
    int getYRadar() const;
    int getZRadar() const;
    int getDimensions() const;
    double getWidthM() const;
    double getLengthM() const;
    double getHeightM() const;
    ZEVAPoint3D getPointM(double i, double j, double k) const;
    double getPointElevationM(int i, int j, int k) const;

    int getRadarElevation() const;
    int getGroundElevation() const;
    int getNumberElevationAngles() const { return 1; }

    int getRawType() const;
    ZEVADataType getDataType() const;
    QDateTime getDataTime() const;
    ZEVACoordinate getSiteCoordinates() const;

    QString getProjectionTypeProj4() const;
    QString getProjection() const;
    double getEarthRadius() const;
    double getEarthInvFlattening() const;
    ZEVAGeoProjection::CPtr getGeoProjection() const { return _projection; }

    int getHeaderSize() const { return HEADER_SIZE; }
    int getTotalFileSize() const;
    int getDataSize() const;
    int getItemCount() const;
    int getItemSize() const;

private:
    void readHeader(QString const& path, QFileInfo const& info);
    int validateHeader(qint64 bytesRead, qint64 fileSize) const;
    bool identifiersValid() const;
    bool gridConsistent() const;
    bool dateTimeValid() const;
    QString gridExcess(bool translated) const;
    void logRefused(qint64 fileSize) const;
    void makeProjection();
    void logInvalid(QString const& reason, qint64 fileSize) const;

    std::int16_t int16At(int offset) const;
    std::uint16_t uint16At(int offset) const;
    std::int32_t int32At(int offset) const;
    std::uint32_t uint32At(int offset) const;
    std::int64_t itemCount64() const;

    // Names are taken from the path once: QFileInfo caches lazily and is not safe to share between threads.
    QString _path;
    QString _directory;
    QString _name;
    QString _baseName;
    qint64 _fileSize;
    unsigned char _header[HEADER_SIZE];
    int _status;
    ZEVAGeoProjection::CPtr _projection;
};

#endif
