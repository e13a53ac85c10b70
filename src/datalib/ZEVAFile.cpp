/*
 * Reads the fixed-size header of one product file at construction, gives the file a status, and
 * answers every later question by decoding little-endian fields straight from the stored header
 * bytes. The constructor takes the names from the path, zeroes the header and calls readHeader(),
 * which opens the file, reads at most HEADER_SIZE bytes and hands the count to validateHeader().
 * validateHeader() checks, in order, the identifiers, the grid against the data size, the grid
 * limits, the date and time, and the file length. Only a file found valid gets a projection, and
 * makeProjection() can still mark it invalid. The getters never look at the status, so on a
 * rejected file they decode whatever header bytes were read.
 */
#include "ZEVAFile.h"

#include "ZEVALog.h"
#include "ZEVAUnits.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Header layout: byte offsets of the fields used.
int const OFFSET_HEADER_ID = 0;
int const OFFSET_TOTAL_SIZE = 4;
int const OFFSET_CONFIG_ID = 12;
int const OFFSET_PRODUCT_CODE = 24;
int const OFFSET_SECONDS = 44;
int const OFFSET_YEAR = 50;
int const OFFSET_MONTH = 52;
int const OFFSET_DAY = 54;
int const OFFSET_X_SCALE = 100;
int const OFFSET_Y_SCALE = 104;
int const OFFSET_Z_SCALE = 108;
int const OFFSET_X_POINTS = 112;
int const OFFSET_Y_POINTS = 116;
int const OFFSET_Z_POINTS = 120;
int const OFFSET_X_RADAR = 124;
int const OFFSET_Y_RADAR = 128;
int const OFFSET_Z_RADAR = 132;
int const OFFSET_RAW_TYPE = 142;
int const OFFSET_PROJECTION = 158;
int const OFFSET_SITE_NAME = 422;
int const SITE_NAME_LENGTH = 16;
int const OFFSET_SITE_LAT = 440;
int const OFFSET_SITE_LON = 444;
int const OFFSET_GROUND_HEIGHT = 448;
int const OFFSET_ANTENNA_HEIGHT = 450;
int const OFFSET_PRF = 452;
int const OFFSET_MULTI_PRF = 462;
int const OFFSET_WAVELENGTH = 480;
int const OFFSET_NYQUIST_FLAG = 504;
int const OFFSET_EARTH_RADIUS = 552;
int const OFFSET_INV_FLATTENING = 556;

// The values the two 16-bit identifier fields must hold; a header lacking either is reported as no
// data or as invalid, depending on how much was read.
int const HEADER_ID = 27;
int const CONFIG_ID = 26;
// In centimetres like the header field, and used only when that field is zero.
std::uint32_t const DEFAULT_EARTH_RADIUS_CM = 637100000u;
int const SECONDS_PER_DAY = 86400;
// getTime() returns twelve characters of the file name starting at index 3, that is its 4th to
// 15th characters.
int const TIME_KEY_OFFSET = 3;
int const TIME_KEY_LENGTH = 12;

// QT_TRANSLATE_NOOP only marks these for translation, so text() can give the error log the English
// source and the history the translated text.
char const* const TOO_WIDE = QT_TRANSLATE_NOOP("Datalib", "covers %1 km across, more than %2 km");
char const* const TOO_MANY_SAMPLES = QT_TRANSLATE_NOOP("Datalib", "holds %1 samples, more than %2");

QString text(char const* source, bool translated)
{
    return translated ? QCoreApplication::translate("Datalib", source) : QString::fromLatin1(source);
}

}

ZEVAFile::ZEVAFile(QString const& path)
    : _fileSize(0)
    , _status(STATUS_MISSING)
{
    QFileInfo const info(path);
    _path = info.absoluteFilePath();
    _directory = info.absolutePath();
    _name = info.fileName();
    _baseName = info.baseName();
    // Zeroed so that a short read leaves the unread fields at zero; in a 300-byte file the earth
    // radius reads as zero, and getEarthRadius() then falls back to the default.
    std::memset(_header, 0, sizeof _header);
    readHeader(path, info);
    if (_status == STATUS_VALID)
        makeProjection();
}

ZEVAFile::~ZEVAFile()
{
}

void ZEVAFile::readHeader(QString const& path, QFileInfo const& info)
{
    ZEVALog* log = ZEVALog::Instance();
    // Opened first and asked about its existence only when that fails: one system call less per file.
    QFile file(path);
    // An open that reports success but leaves an error set is handled as a failed open.
    if (!file.open(QIODevice::ReadOnly) || file.error() != QFileDevice::NoError) {
        if (!info.exists()) {
            log->logDebug("ZEVAFile::ZEVAFile(): file does not exist: " + path);
            log->logError("ZEVAFile does not exist: " + path);
            _status = STATUS_MISSING;
            return;
        }
        log->logDebug("ZEVAFile::ZEVAFile(): Cannot open file: " + path);
        log->logError("Cannot open ZEVAfile: " + path);
        _status = STATUS_CANNOT_OPEN;
        return;
    }
    qint64 const bytesRead = file.read(reinterpret_cast<char*>(_header), HEADER_SIZE);
    // A read that returns -1 is recorded as missing; a read that returns a byte count goes to
    // validation with the size.
    _fileSize = file.size();
    if (bytesRead < 0) {
        _status = STATUS_MISSING;
        return;
    }
    _status = validateHeader(bytesRead, _fileSize);
}

int ZEVAFile::validateHeader(qint64 bytesRead, qint64 fileSize) const
{
    ZEVALog* log = ZEVALog::Instance();
    if (!identifiersValid()) {
        // Wrong identifiers in an empty file or a header shorter than 640 bytes give no data; in a
        // full header they give invalid.
        if (fileSize == 0 || bytesRead < HEADER_SIZE)
            return STATUS_NO_DATA;
        logInvalid(QString(), fileSize);
        return STATUS_INVALID;
    }
    // A header cut short is still being written; its missing fields are never used.
    bool const headerComplete = bytesRead == HEADER_SIZE;
    if (headerComplete && !gridConsistent()) {
        logInvalid(QString("Grid of %1 x %2 x %3 points does not match data size %4")
                       .arg(getXPoints())
                       .arg(getYPoints())
                       .arg(getZPoints())
                       .arg(getDataSize()),
                   fileSize);
        return STATUS_INVALID;
    }
    if (headerComplete && !gridExcess(false).isEmpty()) {
        logRefused(fileSize);
        return STATUS_INVALID;
    }
    if (headerComplete && !dateTimeValid()) {
        logInvalid("Invalid data time", fileSize);
        return STATUS_INVALID;
    }
    // Example: a header that gives a total size of 10640 on a file of 8000 bytes gives incomplete,
    // as does any header cut short.
    if (!headerComplete || fileSize < getTotalFileSize()) {
        log->logDebug("DATA FILE SIZE SMALLER THAN SHOULD: " + _directory);
        log->logDebug("Expected size: " + QString::number(getTotalFileSize()));
        log->logDebug("Real size: " + QString::number(fileSize));
        return STATUS_INCOMPLETE;
    }
    return STATUS_VALID;
}

void ZEVAFile::logInvalid(QString const& reason, qint64 fileSize) const
{
    ZEVALog* log = ZEVALog::Instance();
    log->logDebug("DATA LOOKS INVALID: " + _directory);
    log->logDebug("File size: " + QString::number(fileSize));
    if (!reason.isEmpty())
        log->logDebug(reason);
}

bool ZEVAFile::identifiersValid() const
{
    return int16At(OFFSET_HEADER_ID) == HEADER_ID && int16At(OFFSET_CONFIG_ID) == CONFIG_ID;
}

// The data part holds exactly one or two bytes per grid point.
bool ZEVAFile::gridConsistent() const
{
    // Example: a 100 x 100 x 1 grid has 10000 points; a total size of 10640 leaves 10000 data
    // bytes (one per point), 20640 leaves 20000 (two per point), and 15640 fails.
    std::int64_t const items = itemCount64();
    if (items <= 0)
        return false;
    std::int64_t const dataSize = static_cast<std::int64_t>(getTotalFileSize()) - HEADER_SIZE;
    return dataSize == items || (dataSize % 2 == 0 && dataSize / 2 == items);
}

// Why the grid is beyond what a radar produces (in the current language when translated); empty
// when it is not.
QString ZEVAFile::gridExcess(bool translated) const
{
    // Scales are signed, so absolute values are compared. Example: 501 points at a scale of 100000
    // cm span 500 x 1000 m = 500 km, below the 2000 km limit.
    double const across = std::max(std::fabs(getWidthM()), std::fabs(getLengthM()));
    if (across > MAX_EXTENT_M)
        return text(TOO_WIDE, translated)
            .arg(across / ZEVAUnits::METRES_PER_KM, 0, 'f', 1)
            .arg(MAX_EXTENT_M / ZEVAUnits::METRES_PER_KM, 0, 'f', 0);
    // validateHeader() runs this only after gridConsistent() has passed, so the count is positive
    // here and never the -1 of an overflow.
    if (itemCount64() > MAX_ITEM_COUNT)
        return text(TOO_MANY_SAMPLES, translated).arg(itemCount64()).arg(MAX_ITEM_COUNT);
    return QString();
}

// Besides the debug lines of any invalid file, an error line and the refusal with its reason in
// the history: the operator would otherwise wonder where the volume went.
void ZEVAFile::logRefused(qint64 fileSize) const
{
    // Built twice: untranslated for the error log, translated for the history line.
    QString const reason = gridExcess(false);
    logInvalid(reason, fileSize);
    ZEVALog* log = ZEVALog::Instance();
    log->logError("Product file refused: " + _path + ": " + reason);
    log->logHistory(QStringList()
                    << QCoreApplication::translate("Datalib", "Product file refused: %1").arg(_name)
                    << "- " + gridExcess(true));
}

bool ZEVAFile::dateTimeValid() const
{
    // QDate::isValid() rejects month 0, day 0 and days past the end of the month; the seconds must
    // fall within one day.
    return QDate::isValid(uint16At(OFFSET_YEAR), uint16At(OFFSET_MONTH), uint16At(OFFSET_DAY))
        && uint32At(OFFSET_SECONDS) < static_cast<std::uint32_t>(SECONDS_PER_DAY);
}

// A valid file always carries a usable projection; a header whose projection cannot be made
// makes the file invalid.
void ZEVAFile::makeProjection()
{
    QString const name = getProjectionTypeProj4();
    if (name.isEmpty()) {
        // The raw projection byte is logged as a number.
        logInvalid("Unknown projection code " + QString::number(_header[OFFSET_PROJECTION]), _fileSize);
        _status = STATUS_INVALID;
        return;
    }
    ZEVAGeoProjection::CPtr projection(
        new ZEVAGeoProjection(name, getSiteCoordinates(), getEarthRadius(), getEarthInvFlattening()));
    if (!projection->isValid()) {
        logInvalid("No usable projection", _fileSize);
        _status = STATUS_INVALID;
        return;
    }
    _projection = projection;
}

std::int16_t ZEVAFile::int16At(int offset) const
{
    // qFromLittleEndian reads the bytes one by one, so the result does not depend on the byte
    // order or alignment of the host.
    return qFromLittleEndian<qint16>(_header + offset);
}

std::uint16_t ZEVAFile::uint16At(int offset) const
{
    return qFromLittleEndian<quint16>(_header + offset);
}

std::int32_t ZEVAFile::int32At(int offset) const
{
    return qFromLittleEndian<qint32>(_header + offset);
}

std::uint32_t ZEVAFile::uint32At(int offset) const
{
    return qFromLittleEndian<quint32>(_header + offset);
}

// X * Y * Z in 64 bits; -1 when a count is not positive or the product overflows.
std::int64_t ZEVAFile::itemCount64() const
{
    std::int64_t const x = getXPoints();
    std::int64_t const y = getYPoints();
    std::int64_t const z = getZPoints();
    if (x <= 0 || y <= 0 || z <= 0)
        return -1;
    // Each factor is positive here, and x * y fits in 64 bits because each is at most 2^31 - 1;
    // only the multiplication by z is checked. Example: x = y = 100000 gives 10^10, so z may be up
    // to about 9.2 x 10^8.
    std::int64_t const xy = x * y;
    if (xy > std::numeric_limits<std::int64_t>::max() / z)
        return -1;
    return xy * z;
}

QString ZEVAFile::getSite() const
{
    char const* name = reinterpret_cast<char const*>(_header + OFFSET_SITE_NAME);
    // qstrnlen stops at the first NUL or after 16 bytes, so an unterminated name is cut at 16; the
    // result is then trimmed, its inner spaces are collapsed and it is upper-cased.
    return QString::fromLatin1(name, static_cast<int>(qstrnlen(name, SITE_NAME_LENGTH))).simplified().toUpper();
}

QString ZEVAFile::getProduct() const
{
    // Product codes not listed give an empty string.
    switch (uint16At(OFFSET_PRODUCT_CODE)) {
    case 1:
        return QStringLiteral("PPI");
    case 3:
        return QStringLiteral("CAPPI");
    case 10:
        return QStringLiteral("VIL");
    case 16:
        return QStringLiteral("MAX");
    case 32:
        return QStringLiteral("SRI");
    default:
        return QString();
    }
}

QString ZEVAFile::getConfiguration() const
{
    // Two raw types map to each of Z, V and W; any unlisted type gives an empty string.
    switch (getRawType()) {
    case 2:
    case 9:
        return QStringLiteral("Z");
    case 3:
    case 10:
        return QStringLiteral("V");
    case 4:
    case 11:
        return QStringLiteral("W");
    case 13:
        return QStringLiteral("R");
    default:
        return QString();
    }
}

QString ZEVAFile::getTime() const
{
    // mid() stops at the end of the name, so a name shorter than 15 characters gives a shorter
    // key, and one of 3 characters or fewer gives an empty one.
    return _name.mid(TIME_KEY_OFFSET, TIME_KEY_LENGTH).toUpper();
}

QString ZEVAFile::getPath() const
{
    return _path;
}

QString ZEVAFile::getName() const
{
    return _name;
}

QString ZEVAFile::getBaseName() const
{
    return _baseName;
}

int ZEVAFile::getXPoints() const
{
    return int32At(OFFSET_X_POINTS);
}

int ZEVAFile::getYPoints() const
{
    return int32At(OFFSET_Y_POINTS);
}

int ZEVAFile::getZPoints() const
{
    return int32At(OFFSET_Z_POINTS);
}

int ZEVAFile::getXScale() const
{
    return int32At(OFFSET_X_SCALE);
}

int ZEVAFile::getYScale() const
{
    return int32At(OFFSET_Y_SCALE);
}

int ZEVAFile::getZScale() const
{
    return int32At(OFFSET_Z_SCALE);
}

int ZEVAFile::getXRadar() const
{
    return int32At(OFFSET_X_RADAR);
}

int ZEVAFile::getYRadar() const
{
    return int32At(OFFSET_Y_RADAR);
}

int ZEVAFile::getZRadar() const
{
    return int32At(OFFSET_Z_RADAR);
}

int ZEVAFile::getDimensions() const
{
    // A grid with one z level (or a count below one) counts as two-dimensional.
    return getZPoints() >= 2 ? 3 : 2;
}

double ZEVAFile::getWidthM() const
{
    // The span runs from the first point to the last, hence points minus one; a single point spans
    // 0 m.
    return (static_cast<double>(getXPoints()) - 1.0) * getXScale() * ZEVAUnits::METRES_PER_CENTIMETRE;
}

double ZEVAFile::getLengthM() const
{
    return (static_cast<double>(getYPoints()) - 1.0) * getYScale() * ZEVAUnits::METRES_PER_CENTIMETRE;
}

double ZEVAFile::getHeightM() const
{
    return (static_cast<double>(getZPoints()) - 1.0) * getZScale() * ZEVAUnits::METRES_PER_CENTIMETRE;
}

ZEVAPoint3D ZEVAFile::getPointM(double i, double j, double k) const
{
    // Fractional indices are allowed; the result is measured from the grid's first point, not from
    // the radar position.
    return ZEVAPoint3D(i * getXScale() * ZEVAUnits::METRES_PER_CENTIMETRE, j * getYScale() * ZEVAUnits::METRES_PER_CENTIMETRE, k * getZScale() * ZEVAUnits::METRES_PER_CENTIMETRE);
}

// Only the level index matters; i and j are ignored.
double ZEVAFile::getPointElevationM(int, int, int k) const
{
    return static_cast<double>(k) * getZScale() * ZEVAUnits::METRES_PER_CENTIMETRE;
}

int ZEVAFile::getRadarElevation() const
{
    // Ground height plus antenna height, both signed 16-bit header fields.
    return getGroundElevation() + int16At(OFFSET_ANTENNA_HEIGHT);
}

int ZEVAFile::getGroundElevation() const
{
    return int16At(OFFSET_GROUND_HEIGHT);
}

int ZEVAFile::getRawType() const
{
    return uint16At(OFFSET_RAW_TYPE);
}

ZEVADataType ZEVAFile::getDataType() const
{
    return ZEVADataType(getRawType(), int32At(OFFSET_PRF), uint16At(OFFSET_MULTI_PRF), int32At(OFFSET_WAVELENGTH),
                        uint16At(OFFSET_NYQUIST_FLAG));
}

QDateTime ZEVAFile::getDataTime() const
{
    std::uint32_t const seconds = uint32At(OFFSET_SECONDS);
    QDate const date(uint16At(OFFSET_YEAR), uint16At(OFFSET_MONTH), uint16At(OFFSET_DAY));
    // Seconds of the day split into hours, minutes and seconds: 45296 gives 12:34:56.
    QTime const time(static_cast<int>(seconds / 3600), static_cast<int>(seconds % 3600 / 60),
                     static_cast<int>(seconds % 60));
    // The header time is read as UTC.
    return QDateTime(date, time, Qt::UTC);
}

ZEVACoordinate ZEVAFile::getSiteCoordinates() const
{
    return ZEVACoordinate(static_cast<unsigned int>(uint32At(OFFSET_SITE_LAT)),
                          static_cast<unsigned int>(uint32At(OFFSET_SITE_LON)));
}

QString ZEVAFile::getProjectionTypeProj4() const
{
    switch (_header[OFFSET_PROJECTION]) {
    case 0:
        return QStringLiteral("aeqd");
    case 1:
        return QStringLiteral("merc");
    default:
        return QString();
    }
}

QString ZEVAFile::getProjection() const
{
    switch (_header[OFFSET_PROJECTION]) {
    case 0:
        return QStringLiteral("Azimuthal Equidistant");
    case 1:
        return QStringLiteral("Mercator");
    default:
        return QString();
    }
}

double ZEVAFile::getEarthRadius() const
{
    std::uint32_t const radius = uint32At(OFFSET_EARTH_RADIUS);
    // A zero field falls back to the default radius, so the result is always in metres.
    return (radius == 0 ? DEFAULT_EARTH_RADIUS_CM : radius) * ZEVAUnits::METRES_PER_CENTIMETRE;
}

double ZEVAFile::getEarthInvFlattening() const
{
    std::uint32_t const flattening = uint32At(OFFSET_INV_FLATTENING);
    // A zero field stands for no flattening; the largest float serves as its inverse.
    if (flattening == 0)
        return std::numeric_limits<float>::max();
    // The field holds millionths: 298257223 gives 298.257223.
    return flattening / 1000000.0;
}

int ZEVAFile::getTotalFileSize() const
{
    return int32At(OFFSET_TOTAL_SIZE);
}

int ZEVAFile::getDataSize() const
{
    // Subtracted in 64 bits before narrowing, so a negative or very large total size does not
    // overflow the subtraction.
    return static_cast<int>(static_cast<std::int64_t>(getTotalFileSize()) - HEADER_SIZE);
}

int ZEVAFile::getItemCount() const
{
    // -1 when a count is not positive or the product overflows.
    return static_cast<int>(itemCount64());
}

int ZEVAFile::getItemSize() const
{
    // One byte per sample when the data size equals the point count, otherwise two; the two-byte
    // case is not checked here, since validateHeader() has already passed only data sizes of one
    // or two bytes per point.
    return getDataSize() == itemCount64() ? 1 : 2;
}
