/*
 * Builds synthetic radar product files: a 640-byte header of little-endian fields at fixed
 * offsets, then one raw sample per grid point, x fastest, then y, then level. Reflectivity comes
 * from a StormModel at each point's position relative to the radar. Where there is echo,
 * encodeSamples turns it into velocity, width or rain rate, and encode maps each value to a raw
 * code of the product's raw type. productBytes computes everything for one product, while
 * writeSampleDataSet computes one reflectivity volume per time and hands it to all four products
 * of that time. brokenBytes derives malformed files from a valid one, and all writes go through
 * SampleTerrain::writeFileAtomically.
 */
#include "SampleData.h"

#include "SampleGrid.h"
#include "SampleTerrain.h"
#include "StormModel.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace SampleData {

namespace {

// Header layout: byte offsets.
int const HEADER_BYTES = 640;
// Each offset addresses a field inside the HEADER_BYTES block; put16 fields take two bytes and
// put32 fields four, so the x, y and z values from AT_SPACING fill bytes 100 to 111.
int const AT_HEADER_ID = 0;
int const AT_TOTAL_SIZE = 4;
int const AT_CONFIG_ID = 12;
int const AT_PRODUCT = 24;
int const AT_SECONDS = 44;
int const AT_YEAR = 50;
int const AT_MONTH = 52;
int const AT_DAY = 54;
int const AT_SPACING = 100; // x, y, z: 4 bytes each
int const AT_POINTS = 112;  // x, y, z
int const AT_RADAR = 124;   // x, y, z
int const AT_RAW_TYPE = 142;
int const AT_PROJECTION = 158;
int const AT_SITE = 422;
int const SITE_BYTES = 16;
int const AT_LATITUDE = 440;
int const AT_LONGITUDE = 444;
int const AT_GROUND = 448;
int const AT_ANTENNA = 450;
int const AT_PRF = 452;
int const AT_MULTI_PRF = 462;
int const AT_WAVELENGTH = 480;
int const AT_NYQUIST_FLAG = 504;
int const AT_EARTH_RADIUS = 552;
int const AT_INV_FLATTENING = 556;

// brokenBytes writes HEADER_ID + 1 and CONFIG_ID - 1 at the same offsets to make its
// wrong-identifier files.
int const HEADER_ID = 27;
int const CONFIG_ID = 26;

// Heights of the levels a 2D maximum is taken over, when the product has no levels of its own.
int const MAX_LEVELS = 15;
// With MAX_LEVELS, columnMaximum samples the heights 0, 1000, …, 14000 m.
double const MAX_LEVEL_SPACING_M = 1000.0;

// NaN marks "no echo" from the storm model through to encode, which turns it into raw 0.
double const NO_VALUE = std::numeric_limits<double>::quiet_NaN();

// Low byte first; the value is cut to 16 bits, so -1 becomes FF FF and 70000 becomes 70 11.
void put16(QByteArray& bytes, int offset, int value)
{
    std::uint16_t const v = static_cast<std::uint16_t>(value);
    bytes[offset] = static_cast<char>(v & 0xff);
    bytes[offset + 1] = static_cast<char>(v >> 8);
}

// The cast keeps only the low 32 bits, which are then stored low byte first.
void put32(QByteArray& bytes, int offset, std::int64_t value)
{
    std::uint32_t const v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

std::uint32_t binaryAngle(double degrees)
{
    double const turns = degrees / 360.0 - std::floor(degrees / 360.0);
    // An angle just below 360° can round up to exactly 2^32; the mask wraps that to 0.
    return static_cast<std::uint32_t>(std::llround(turns * 4294967296.0) & 0xffffffffll);
}

enum class Quantity { Reflectivity, Velocity, Width, RainRate };

// Raw types not listed here, the 8- and 16-bit dBZ codes included, are treated as reflectivity.
Quantity quantityOf(int rawType)
{
    switch (rawType) {
    case RAW_VELOCITY8:
    case RAW_VELOCITY16:
        return Quantity::Velocity;
    case RAW_WIDTH8:
    case RAW_WIDTH16:
        return Quantity::Width;
    case RAW_RAINRATE16:
        return Quantity::RainRate;
    default:
        return Quantity::Reflectivity;
    }
}

// Decides both the highest raw code encode may produce and the default item size.
bool sixteenBit(int rawType)
{
    return rawType == RAW_DBZ16 || rawType == RAW_VELOCITY16 || rawType == RAW_WIDTH16 || rawType == RAW_RAINRATE16;
}

// The letter ends the file name from productFileName; unknown raw types get "X".
QString configurationLetter(int rawType)
{
    switch (rawType) {
    case RAW_DBZ8:
    case RAW_DBZ16:
        return "Z";
    case RAW_VELOCITY8:
    case RAW_VELOCITY16:
        return "V";
    case RAW_WIDTH8:
    case RAW_WIDTH16:
        return "W";
    case RAW_RAINRATE16:
        return "R";
    default:
        return "X";
    }
}

// Unknown product codes are named by number, e.g. 7 gives "P7".
QString productName(int productType)
{
    switch (productType) {
    case PRODUCT_PPI:
        return "PPI";
    case PRODUCT_CAPPI:
        return "CAPPI";
    case PRODUCT_VIL:
        return "VIL";
    case PRODUCT_MAX:
        return "MAX";
    case PRODUCT_SRI:
        return "SRI";
    default:
        return "P" + QString::number(productType);
    }
}

// Wavelength is in hundredths of a centimetre, so λ·PRF/4 in m/s is wavelength·prf/40000: the
// defaults 532 and 1000 Hz give 13.3 m/s.
double nyquistVelocity(SampleProduct const& sampleFile)
{
    double nyquist = static_cast<double>(sampleFile.wavelength) * sampleFile.prf / 40000.0;
    // Only the 8-bit velocity widens with multi-PRF: modes 1, 2 and 3 multiply by 2, 3 and 4, so
    // mode 2 gives 39.9 m/s.
    if (sampleFile.rawType == RAW_VELOCITY8 && sampleFile.multiPrfMode >= 1 && sampleFile.multiPrfMode <= 3)
        nyquist *= sampleFile.multiPrfMode + 1;
    if (sampleFile.nyquistFlag == 2)
        nyquist /= 2.0;
    // A zero or negative result falls back to 1 m/s so that the divisions in encode never divide
    // by zero.
    return nyquist > 0.0 ? nyquist : 1.0;
}

// Written as !(value > low) so that NaN also returns low; other values round half up and stay
// within [low, high].
unsigned int clampedRound(double value, unsigned int low, unsigned int high)
{
    if (!(value > low))
        return low;
    if (value >= high)
        return high;
    return static_cast<unsigned int>(std::floor(value + 0.5));
}

// Values up to 0x1fff are stored plus one, so 0 mm/h gives 1 and stays apart from "no data".
// Larger values are halved until they fit, counting an exponent from 1: 1 mm/h is 10000, which
// halves once to 5000 with exponent 2, giving (2 << 12 | 904) + 1 = 9097.
unsigned int rainRateRaw(double millimetresPerHour)
{
    unsigned int r = clampedRound(10000.0 * millimetresPerHour, 0, 0x7fffffff);
    if (r <= 0x1fff)
        return r + 1;
    unsigned int exponent = 1;
    while (r > 0x1fff) {
        r >>= 1;
        ++exponent;
    }
    // After shifting, r lies in 0x1000..0x1fff; the mask drops its top bit, and the result is
    // capped at 65534.
    return std::min(((exponent << 12) | (r & 0xfff)) + 1, 65534u);
}

// Raw sample of a physical value; NaN is no data (0).
unsigned int encode(double value, SampleProduct const& sampleFile)
{
    if (std::isnan(value))
        return 0;
    // Raw 0 is kept for NaN, and 255 and 65535 are never produced.
    unsigned int const top = sixteenBit(sampleFile.rawType) ? 65534u : 254u;
    double const nyquist = nyquistVelocity(sampleFile);
    switch (sampleFile.rawType) {
    case RAW_DBZ16:
        return clampedRound(100.0 * value + 32768.0, 1, top);
    case RAW_VELOCITY8: {
        // Folds the velocity into [-nyquist, nyquist): 50 m/s at 39.9 m/s becomes -29.8, which
        // encodes to round(-29.8 / 39.9 · 127 + 128) = 33.
        double const folded = value - 2.0 * nyquist * std::floor((value + nyquist) / (2.0 * nyquist));
        return clampedRound(folded / nyquist * 127.0 + 128.0, 1, top);
    }
    case RAW_VELOCITY16:
        return clampedRound(100.0 * value + 32768.0, 1, top);
    case RAW_WIDTH8:
        // The width is scaled by the Nyquist velocity: 3.99 m/s at 39.9 m/s gives 25.6, which
        // rounds to 26.
        return clampedRound(value / nyquist * 256.0, 1, top);
    case RAW_WIDTH16:
        return clampedRound(100.0 * value, 1, top);
    case RAW_RAINRATE16:
        return rainRateRaw(value);
    default:
        // dBZ in half-decibel steps from -32: 20 dBZ gives 104, while -40 dBZ gives -16 and is
        // clamped to 1.
        return clampedRound(2.0 * value + 64.0, 1, top);
    }
}

// Grid geometry in metres, relative to the radar.
struct Grid
{
    // Negative counts become 0 and centimetres become metres. The radar position in thousandths of
    // a cell becomes cells, and -1 puts it at (n - 1) / 2, e.g. 124.5 for 250 points.
    explicit Grid(SampleProduct const& sampleFile)
        : nx(std::max(0, sampleFile.xPoints))
        , ny(std::max(0, sampleFile.yPoints))
        , nz(std::max(0, sampleFile.zPoints))
        , dx(sampleFile.xSpacingCm / 100.0)
        , dy(sampleFile.ySpacingCm / 100.0)
        , dz(sampleFile.zSpacingCm / 100.0)
        , radarI((sampleFile.xRadar < 0 ? (nx - 1) * 500.0 : sampleFile.xRadar) / 1000.0)
        , radarJ((sampleFile.yRadar < 0 ? (ny - 1) * 500.0 : sampleFile.yRadar) / 1000.0)
    {
    }

    // Distance east of the radar: with 250 points at 1000 m, i = 0 lies at -124500 m.
    double x(int i) const { return (i - radarI) * dx; }
    double y(int j) const { return (j - radarJ) * dy; }
    // Levels count up from height 0; zRadar plays no part in the geometry.
    double h(int k) const { return k * dz; }
    std::size_t points() const { return std::size_t(nx) * ny * nz; }

    int nx, ny, nz;
    double dx, dy, dz;
    double radarI, radarJ;
};

// Reflectivity of every grid point, NaN without echo; x fastest, then y, then level.
std::vector<double> reflectivityVolume(Grid const& grid, StormModel const& storm)
{
    // Point (i, j, k) lands at index i + nx·(j + ny·k); encodeSamples and columnMaxima read the
    // vector in the same order.
    std::vector<double> dbz(grid.points());
    std::size_t n = 0;
    for (int k = 0; k < grid.nz; ++k)
        for (int j = 0; j < grid.ny; ++j)
            for (int i = 0; i < grid.nx; ++i) {
                double const value = storm.reflectivityDbz(grid.x(i), grid.y(j), grid.h(k));
                dbz[n++] = value == StormModel::NO_ECHO ? NO_VALUE : value;
            }
    return dbz;
}

double columnMaximum(StormModel const& storm, double x, double y)
{
    double best = NO_VALUE;
    for (int k = 0; k < MAX_LEVELS; ++k) {
        double const value = storm.reflectivityDbz(x, y, k * MAX_LEVEL_SPACING_M);
        // While best is still NaN, value <= best is false, so the first echo is taken.
        if (value != StormModel::NO_ECHO && !(value <= best))
            best = value;
    }
    return best;
}

// Reflectivity the product's samples derive from: the levels of a volume, or for a single level
// the column maximum (MAX, VIL) or the lowest level (other products).
std::vector<double> productReflectivity(SampleProduct const& sampleFile, Grid const& grid, StormModel const& storm)
{
    bool const columnProduct = sampleFile.productType == PRODUCT_MAX || sampleFile.productType == PRODUCT_VIL;
    // Volumes, and single-level products other than MAX and VIL, sample the grid's own levels;
    // with nz = 1 that is height 0 only.
    if (grid.nz != 1 || !columnProduct)
        return reflectivityVolume(grid, storm);
    std::vector<double> dbz(grid.points());
    std::size_t n = 0;
    for (int j = 0; j < grid.ny; ++j)
        for (int i = 0; i < grid.nx; ++i)
            dbz[n++] = columnMaximum(storm, grid.x(i), grid.y(j));
    return dbz;
}

QByteArray encodeSamples(SampleProduct const& sampleFile, Grid const& grid, StormModel const& storm,
                         std::vector<double> const& dbz)
{
    int const itemSize = itemSizeOf(sampleFile);
    // The buffer starts at zero, and every point is then overwritten.
    QByteArray samples(static_cast<int>(grid.points() * itemSize), '\0');
    Quantity const quantity = quantityOf(sampleFile.rawType);
    // Radar height above sea level is ground plus antenna, e.g. 30 + 25 = 55 m with the defaults.
    double const radarHeight = sampleFile.groundHeightM + sampleFile.antennaHeightM;
    std::size_t n = 0;
    for (int k = 0; k < grid.nz; ++k)
        for (int j = 0; j < grid.ny; ++j)
            for (int i = 0; i < grid.nx; ++i, ++n) {
                double value = dbz[n];
                // Points without echo stay NaN whatever the quantity, so they encode as 0;
                // velocity and width are only computed where reflectivity exists.
                if (!std::isnan(value)) {
                    if (quantity == Quantity::Velocity)
                        value = storm.radialVelocity(grid.x(i), grid.y(j), grid.h(k), radarHeight);
                    else if (quantity == Quantity::Width)
                        value = storm.spectrumWidth(value);
                    else if (quantity == Quantity::RainRate)
                        value = StormModel::rainRate(value);
                }
                unsigned int const raw = encode(value, sampleFile);
                if (itemSize == 1) {
                    // A 16-bit raw type forced to one byte through itemSize keeps at most 255.
                    samples[static_cast<int>(n)] = static_cast<char>(std::min(raw, 255u));
                } else {
                    // Two-byte samples are written low byte first, like the header.
                    samples[static_cast<int>(2 * n)] = static_cast<char>(raw & 0xff);
                    samples[static_cast<int>(2 * n + 1)] = static_cast<char>((raw >> 8) & 0xff);
                }
            }
    return samples;
}

QByteArray productBytesFrom(SampleProduct const& sampleFile, std::vector<double> const* precomputedDbz)
{
    Grid const grid(sampleFile);
    StormModel const storm(sampleFile.time.toSecsSinceEpoch(), sampleFile.stormSeed);
    // A precomputed vector must hold grid.points() values in the layout of reflectivityVolume; its
    // values are used in place of the storm's.
    std::vector<double> const dbz = precomputedDbz ? *precomputedDbz : productReflectivity(sampleFile, grid, storm);
    return productHeader(sampleFile) + encodeSamples(sampleFile, grid, storm, dbz);
}

SampleProduct dataSetProduct(SampleDataSet const& set, QDateTime const& time, int productType, int rawType,
                                 int zPoints)
{
    // Fields not set below keep their SampleProduct defaults, such as prf 1000, wavelength 532 and
    // the radar in the centre.
    SampleProduct sampleFile = SampleGrid()
                                   .points(set.xPoints, set.yPoints, zPoints)
                                   .spacingM(set.horizontalSpacingM, set.horizontalSpacingM, set.verticalSpacingM)
                                   .product();
    sampleFile.site = set.site;
    sampleFile.siteLatitude = set.siteLatitude;
    sampleFile.siteLongitude = set.siteLongitude;
    sampleFile.productType = productType;
    sampleFile.rawType = rawType;
    sampleFile.time = time;
    sampleFile.stormSeed = set.stormSeed;
    // Velocities are measured in dual-PRF mode (Nyquist velocity 39.9 m/s), so that the storm's
    // winds aloft are not folded.
    if (rawType == RAW_VELOCITY8)
        sampleFile.multiPrfMode = 2;
    return sampleFile;
}

std::vector<double> columnMaxima(std::vector<double> const& volume, Grid const& grid)
{
    // One level of the volume; level k starts at k · plane.
    std::size_t const plane = std::size_t(grid.nx) * grid.ny;
    std::vector<double> maxima(plane, NO_VALUE);
    for (int k = 0; k < grid.nz; ++k)
        for (std::size_t n = 0; n < plane; ++n) {
            double const value = volume[k * plane + n];
            // The negated comparison lets the first non-NaN value replace the NaN start value.
            if (!std::isnan(value) && !(value <= maxima[n]))
                maxima[n] = value;
        }
    return maxima;
}

}

int itemSizeOf(SampleProduct const& sampleFile)
{
    // An explicit size of 1 or 2 wins; 0 or any other value falls back to the raw type.
    if (sampleFile.itemSize == 1 || sampleFile.itemSize == 2)
        return sampleFile.itemSize;
    return sixteenBit(sampleFile.rawType) ? 2 : 1;
}

QByteArray productHeader(SampleProduct const& sampleFile)
{
    QByteArray header(HEADER_BYTES, '\0');
    // Counted in 64 bits, with negative counts taken as 0; the default 250 × 250 × 15 grid at one
    // byte gives a total size of 937500 + 640 = 938140.
    std::int64_t const points = std::int64_t(std::max(0, sampleFile.xPoints)) * std::max(0, sampleFile.yPoints) * std::max(0, sampleFile.zPoints);
    put16(header, AT_HEADER_ID, HEADER_ID);
    put32(header, AT_TOTAL_SIZE, HEADER_BYTES + points * itemSizeOf(sampleFile));
    put16(header, AT_CONFIG_ID, CONFIG_ID);
    put16(header, AT_PRODUCT, sampleFile.productType);

    QDateTime const utc = sampleFile.time.toUTC();
    // Seconds since midnight UTC: 14:00 gives 50400.
    put32(header, AT_SECONDS, utc.time().msecsSinceStartOfDay() / 1000);
    put16(header, AT_YEAR, utc.date().year());
    put16(header, AT_MONTH, utc.date().month());
    put16(header, AT_DAY, utc.date().day());

    int const spacing[3] = { sampleFile.xSpacingCm, sampleFile.ySpacingCm, sampleFile.zSpacingCm };
    int const counts[3] = { sampleFile.xPoints, sampleFile.yPoints, sampleFile.zPoints };
    // A centred radar is written as the resolved position, e.g. (250 - 1) · 500 = 124500, never as
    // -1.
    int const radar[3] = { sampleFile.xRadar < 0 ? std::max(0, sampleFile.xPoints - 1) * 500 : sampleFile.xRadar,
                           sampleFile.yRadar < 0 ? std::max(0, sampleFile.yPoints - 1) * 500 : sampleFile.yRadar, sampleFile.zRadar };
    for (int axis = 0; axis < 3; ++axis) {
        put32(header, AT_SPACING + 4 * axis, spacing[axis]);
        put32(header, AT_POINTS + 4 * axis, counts[axis]);
        put32(header, AT_RADAR + 4 * axis, radar[axis]);
    }
    put16(header, AT_RAW_TYPE, sampleFile.rawType);
    header[AT_PROJECTION] = static_cast<char>(sampleFile.projectionCode);

    // The site is cut to 16 bytes; any remaining bytes of the field stay zero.
    QByteArray const site = sampleFile.site.toLatin1().left(SITE_BYTES);
    std::copy(site.begin(), site.end(), header.begin() + AT_SITE);
    put32(header, AT_LATITUDE, binaryAngle(sampleFile.siteLatitude));
    put32(header, AT_LONGITUDE, binaryAngle(sampleFile.siteLongitude));
    put16(header, AT_GROUND, sampleFile.groundHeightM);
    put16(header, AT_ANTENNA, sampleFile.antennaHeightM);
    put32(header, AT_PRF, sampleFile.prf);
    put16(header, AT_MULTI_PRF, sampleFile.multiPrfMode);
    put32(header, AT_WAVELENGTH, sampleFile.wavelength);
    put16(header, AT_NYQUIST_FLAG, sampleFile.nyquistFlag);
    put32(header, AT_EARTH_RADIUS, sampleFile.earthRadiusCm);
    put32(header, AT_INV_FLATTENING, sampleFile.invFlatteningMillionths);
    return header;
}

QByteArray productBytes(SampleProduct const& sampleFile)
{
    return productBytesFrom(sampleFile, nullptr);
}

QString productFileName(SampleProduct const& sampleFile)
{
    // Blanks are removed before taking three letters: "KORPPOO" gives "KOR". Shorter names are
    // padded with X, so "AB" gives "ABX" and an empty name gives "XXX".
    QString prefix = sampleFile.site.simplified().remove(' ').toUpper().left(3);
    while (prefix.size() < 3)
        prefix += 'X';
    return prefix + sampleFile.time.toUTC().toString("yyMMddhhmmss") + "_" + productName(sampleFile.productType) + "_"
        + configurationLetter(sampleFile.rawType) + ".prd";
}

bool writeProductFile(QString const& path, SampleProduct const& sampleFile, QString* error)
{
    return SampleTerrain::writeFileAtomically(path, productBytes(sampleFile), error);
}

bool writeHollowProductFile(QString const& path, SampleProduct const& sampleFile, QString* error)
{
    std::int64_t const samples = std::int64_t(sampleFile.xPoints) * sampleFile.yPoints * sampleFile.zPoints;
    if (!SampleTerrain::writeFileAtomically(path, productHeader(sampleFile), error))
        return false;
    // The samples are a hole that reads as zeros.
    QFile file(path);
    // The header already gives the full size; resizing extends the file to match without writing
    // sample bytes. If this fails, the header alone remains at path and false is returned.
    if (file.resize(HEADER_BYTES + samples * itemSizeOf(sampleFile)))
        return true;
    if (error)
        *error = "cannot extend " + path + ": " + file.errorString();
    return false;
}

QList<BrokenKind> allBrokenKinds()
{
    // In the order of the enumerators.
    return { BrokenKind::Empty,         BrokenKind::ShortZeros,    BrokenKind::TruncatedHeader,
             BrokenKind::IncompleteData, BrokenKind::WrongHeaderId, BrokenKind::WrongConfigId,
             BrokenKind::WrongDataSize,  BrokenKind::ZeroGrid,      BrokenKind::Garbage };
}

QString brokenKindName(BrokenKind kind)
{
    switch (kind) {
    case BrokenKind::Empty:
        return "empty";
    case BrokenKind::ShortZeros:
        return "shortzeros";
    case BrokenKind::TruncatedHeader:
        return "truncatedheader";
    case BrokenKind::IncompleteData:
        return "incompletedata";
    case BrokenKind::WrongHeaderId:
        return "wrongheaderid";
    case BrokenKind::WrongConfigId:
        return "wrongconfigid";
    case BrokenKind::WrongDataSize:
        return "wrongdatasize";
    case BrokenKind::ZeroGrid:
        return "zerogrid";
    case BrokenKind::Garbage:
        return "garbage";
    }
    // Reached only for a value outside the enumerators.
    return QString();
}

QByteArray brokenBytes(BrokenKind kind, SampleProduct const& sampleFile)
{
    switch (kind) {
    case BrokenKind::Empty:
        return QByteArray();
    case BrokenKind::ShortZeros:
        // Shorter than the 640-byte header.
        return QByteArray(100, '\0');
    case BrokenKind::TruncatedHeader:
        // The 300 bytes keep the identifiers, total size, time and grid fields but stop before the
        // site field at 422.
        return productHeader(sampleFile).left(300);
    case BrokenKind::IncompleteData: {
        QByteArray const whole = productBytes(sampleFile);
        // The header plus half the sample bytes, rounded down: the default grid keeps 468750 of
        // its 937500.
        return whole.left(HEADER_BYTES + (whole.size() - HEADER_BYTES) / 2);
    }
    case BrokenKind::WrongHeaderId: {
        QByteArray bytes = productBytes(sampleFile);
        put16(bytes, AT_HEADER_ID, HEADER_ID + 1);
        return bytes;
    }
    case BrokenKind::WrongConfigId: {
        QByteArray bytes = productBytes(sampleFile);
        put16(bytes, AT_CONFIG_ID, CONFIG_ID - 1);
        return bytes;
    }
    case BrokenKind::WrongDataSize: {
        QByteArray bytes = productBytes(sampleFile) + QByteArray(7, '\0');
        // The total size is updated to match, so only the 7 extra bytes make the sample part fit
        // neither one nor two bytes per point.
        put32(bytes, AT_TOTAL_SIZE, bytes.size());
        return bytes;
    }
    case BrokenKind::ZeroGrid: {
        QByteArray bytes = productBytes(sampleFile);
        // Only the x count is zeroed; the samples stay in place.
        put32(bytes, AT_POINTS, 0);
        return bytes;
    }
    case BrokenKind::Garbage: {
        QByteArray bytes(1000, '\0');
        // A linear congruential sequence seeded from stormSeed, taking the top byte of each state:
        // the same seed repeats the same bytes, and other seeds give other bytes.
        std::uint32_t state = 0x2545f491u ^ sampleFile.stormSeed;
        for (char& byte : bytes) {
            state = state * 1664525u + 1013904223u;
            byte = static_cast<char>(state >> 24);
        }
        return bytes;
    }
    }
    return QByteArray();
}

bool writeBrokenFile(QString const& path, BrokenKind kind, SampleProduct const& sampleFile, QString* error)
{
    return SampleTerrain::writeFileAtomically(path, brokenBytes(kind, sampleFile), error);
}

bool writeSampleDataSet(SampleDataSet const& set, QStringList* written, QString* error)
{
    // Rejects the set before any file is written.
    if (set.count < 1 || set.intervalMinutes < 1 || set.xPoints < 1 || set.yPoints < 1 || set.zPoints < 2) {
        if (error)
            *error = "the data set needs a count and interval of at least 1 and a grid of at least 1 x 1 x 2 points";
        return false;
    }
    std::int64_t const interval = std::int64_t(set.intervalMinutes) * 60;
    QDateTime end = set.endTime.isValid() ? set.endTime.toUTC() : QDateTime::currentDateTimeUtc();
    if (!set.endTime.isValid())
        end = QDateTime::fromSecsSinceEpoch(end.toSecsSinceEpoch() / interval * interval, Qt::UTC);

    // Counts down so that files are written oldest first, ending at the end time.
    for (int n = set.count - 1; n >= 0; --n) {
        QDateTime const time = end.addSecs(-n * interval);
        SampleProduct const z = dataSetProduct(set, time, PRODUCT_CAPPI, RAW_DBZ8, set.zPoints);
        SampleProduct const v = dataSetProduct(set, time, PRODUCT_CAPPI, RAW_VELOCITY8, set.zPoints);
        // MAX and SRI are single-level products, so their headers and samples hold one plane.
        SampleProduct const max = dataSetProduct(set, time, PRODUCT_MAX, RAW_DBZ8, 1);
        SampleProduct const sri = dataSetProduct(set, time, PRODUCT_SRI, RAW_RAINRATE16, 1);

        Grid const volumeGrid(z);
        StormModel const storm(time.toSecsSinceEpoch(), set.stormSeed);
        // One reflectivity volume per time feeds all four products, so the storm is evaluated once
        // instead of four times.
        std::vector<double> const volume = reflectivityVolume(volumeGrid, storm);
        // Here the maxima come from the volume's own levels, not from columnMaximum's fixed 15
        // levels.
        std::vector<double> const maxima = columnMaxima(volume, volumeGrid);
        // The first plane of the volume is the lowest level, which the SRI rain rates derive from.
        std::vector<double> const lowest(volume.begin(), volume.begin() + static_cast<std::ptrdiff_t>(maxima.size()));

        // The members refer to the products and vectors of this iteration, which live until the
        // loop body ends.
        struct Output
        {
            SampleProduct const& sampleFile;
            std::vector<double> const& dbz;
            QString dir;
        } const outputs[] = { { z, volume, set.dir3d }, { v, volume, set.dir3d }, { max, maxima, set.dir2d },
                              { sri, lowest, set.dir2d } };
        for (Output const& output : outputs) {
            QString const path = QDir(output.dir).filePath(productFileName(output.sampleFile));
            // The first failure returns false with its reason; files already written stay and are
            // listed in written.
            if (!SampleTerrain::writeFileAtomically(path, productBytesFrom(output.sampleFile, &output.dbz), error))
                return false;
            if (written)
                *written << path;
        }
    }
    return true;
}

}
