#ifndef SAMPLEDATA_H
#define SAMPLEDATA_H

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>

// Writer of radar product files for tests, benchmarks and demonstrations: a 640-byte little-endian
// header followed by the samples of a synthetic storm. Written from the file layout alone.
namespace SampleData {

enum ProductCode { PRODUCT_PPI = 1, PRODUCT_CAPPI = 3, PRODUCT_VIL = 10, PRODUCT_MAX = 16, PRODUCT_SRI = 32 };

enum RawTypeCode {
    RAW_DBZ8 = 2,
    RAW_VELOCITY8 = 3,
    RAW_WIDTH8 = 4,
    RAW_DBZ16 = 9,
    RAW_VELOCITY16 = 10,
    RAW_WIDTH16 = 11,
    RAW_RAINRATE16 = 13
};

struct SampleProduct
{
    QString site = QStringLiteral("KORPPOO"); // at most 16 characters are written
    int productType = PRODUCT_CAPPI;
    int rawType = RAW_DBZ8;
    int xPoints = 250;
    int yPoints = 250;
    int zPoints = 15;
    int xSpacingCm = 100000;
    int ySpacingCm = 100000;
    int zSpacingCm = 100000;
    // Radar position in thousandths of a grid cell from the first grid point; -1 puts it in the centre.
    int xRadar = -1;
    int yRadar = -1;
    int zRadar = 0;
    QDateTime time = QDateTime(QDate(2024, 6, 15), QTime(14, 0), Qt::UTC);
    double siteLatitude = 60.1285;
    double siteLongitude = 21.6434;
    int groundHeightM = 30;
    int antennaHeightM = 25;
    // Nyquist inputs: pulse repetition frequency (Hz), multi-PRF mode, wavelength (1/100 cm), flag (2 halves).
    int prf = 1000;
    int multiPrfMode = 0;
    int wavelength = 532;
    int nyquistFlag = 0;
    int projectionCode = 0; // 0 azimuthal equidistant, 1 Mercator
    std::uint32_t earthRadiusCm = 0;            // 0: a 6371 km sphere
    std::uint32_t invFlatteningMillionths = 0;  // 0: a sphere
    int itemSize = 0;                           // bytes per sample; 0: 2 for the 16-bit raw types, else 1
    std::uint32_t stormSeed = 1;
};

// Bytes per sample the sampleFile asks for.
int itemSizeOf(SampleProduct const& sampleFile);

// The 640 header bytes.
QByteArray productHeader(SampleProduct const& sampleFile);
// Header and samples: the whole file.
QByteArray productBytes(SampleProduct const& sampleFile);

// Name with the time key: the first three letters of the site, the UTC time as yyMMddhhmmss, then
// product and configuration, such as "KOR240615140000_CAPPI_Z.prd".
QString productFileName(SampleProduct const& sampleFile);

// Writes the file (whole, or not at all under its final name). False with a reason on failure.
bool writeProductFile(QString const& path, SampleProduct const& sampleFile, QString* error = nullptr);
// The header and a data part of its full size that is never written: a sparse file whose samples
// all read 0 (no data), so that a file of gigabytes costs neither time nor disk.
bool writeHollowProductFile(QString const& path, SampleProduct const& sampleFile, QString* error = nullptr);

enum class BrokenKind {
    Empty,           // no bytes at all
    ShortZeros,      // 100 zero bytes
    TruncatedHeader, // valid identifiers, cut off inside the header
    IncompleteData,  // valid header, half of the samples
    WrongHeaderId,   // header structure identifier 28
    WrongConfigId,   // configuration structure identifier 25
    WrongDataSize,   // samples neither one nor two bytes per grid point
    ZeroGrid,        // x point count 0
    Garbage          // 1000 pseudo-random bytes
};

QList<BrokenKind> allBrokenKinds();
QString brokenKindName(BrokenKind kind);
QByteArray brokenBytes(BrokenKind kind, SampleProduct const& sampleFile = SampleProduct());
bool writeBrokenFile(QString const& path, BrokenKind kind, SampleProduct const& sampleFile = SampleProduct(),
                     QString* error = nullptr);

struct SampleDataSet
{
    QString dir3d;
    QString dir2d;
    QString site = QStringLiteral("KORPPOO");
    double siteLatitude = 60.1285;
    double siteLongitude = 21.6434;
    int xPoints = 250;
    int yPoints = 250;
    int zPoints = 15;
    int horizontalSpacingM = 1000;
    int verticalSpacingM = 1000;
    int count = 25;
    int intervalMinutes = 5;
    QDateTime endTime; // invalid: the current time rounded down to the interval
    std::uint32_t stormSeed = 1;

    // Half the horizontal diagonal of the grid in metres: terrain under the whole grid reaches this far.
    double halfDiagonalM() const { return 0.5 * std::hypot(double(xPoints), double(yPoints)) * horizontalSpacingM; }
};

// One site's CAPPI volumes of reflectivity (Z) and radial velocity (V) into dir3d and its MAX and
// SRI products into dir2d, every interval up to the end time. Creates missing directories.
bool writeSampleDataSet(SampleDataSet const& set, QStringList* written = nullptr, QString* error = nullptr);

}

#endif
