/*
 * Generates synthetic terrain and landmark files around a radar site. siteLandscape returns a
 * height function for one one-degree tile, measured in degrees from the corner of the site's own
 * cell so that neighbouring tiles join. srtmBytes and dted1Bytes serialise such a function as a
 * big-endian SRTM grid or as DTED level 1 records. writeSampleTerrain writes an SRTM tile for
 * every cell the cover radius touches and then the landmark settings text, each through
 * writeFileAtomically, which first creates the directory.
 */
#include "SampleTerrain.h"

#include "ZEVAStagedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace SampleTerrain {

namespace {

double const TWO_PI = 6.283185307179586;

struct Hill
{
    double east;
    double north;
    double height;
    double width;
};

// Gaussian hills added by siteLandscape: centre east and north in degrees from the site cell's
// south-west corner, peak height in metres, width in degrees.
Hill const HILLS[] = { { 0.20, 0.80, 320.0, 0.09 }, { 0.82, 0.28, 260.0, 0.07 }, { 0.55, 0.92, 220.0, 0.06 },
                       { 0.12, 0.25, 180.0, 0.05 } };

// Centres of square void patches, as fractions of the cell from its south-west corner.
double const VOID_PATCHES[][2] = { { 0.90, 0.88 }, { 0.08, 0.12 }, { 0.72, 0.58 } };
// Side of each void patch in samples; siteLandscape turns it into a half-width of 0.5 · 6 / (side
// - 1) degrees.
int const VOID_PATCH_SIDE = 6;

// High byte first; -32768 becomes 80 00.
void appendBigEndian(QByteArray& bytes, qint16 value)
{
    quint16 const raw = static_cast<quint16>(value);
    bytes.append(static_cast<char>(raw >> 8));
    bytes.append(static_cast<char>(raw & 0xff));
}

// Text field of exactly width characters, padded with blanks.
QByteArray field(QString const& text, int width)
{
    // Longer text is cut and shorter text is padded, so the result always has exactly width bytes
    // for Latin-1 text.
    return text.leftJustified(width, ' ', true).toLatin1();
}

// DDDMMSS and the hemisphere letter of whole degrees.
QByteArray dtedAngle(int degrees, char positive, char negative)
{
    // Minutes and seconds are always zero: 21 gives "0210000E" and -5 with 'E', 'W' gives
    // "0050000W".
    return QString("%1").arg(std::abs(degrees), 3, 10, QChar('0')).toLatin1() + "0000"
        + (degrees < 0 ? negative : positive);
}

QByteArray dtedUserHeaderLabel(int cornerLat, int cornerLon)
{
    // The fixed-width fields add up to an 80-byte label: 4 + 8 + 8 + 4 + 4 + 4 + 3 + 12 + 4 + 4 +
    // 1 + 24.
    QByteArray uhl = "UHL1";
    uhl += dtedAngle(cornerLon, 'E', 'W');
    uhl += dtedAngle(cornerLat, 'N', 'S');
    uhl += "0030";              // longitude interval, tenths of an arc second
    uhl += "0030";              // latitude interval
    uhl += "0020";              // absolute vertical accuracy, metres
    uhl += field("U", 3);       // security code
    uhl += field("SAMPLE", 12); // unique reference
    uhl += QString("%1").arg(DTED1_SIDE, 4, 10, QChar('0')).toLatin1(); // longitude lines
    uhl += QString("%1").arg(DTED1_SIDE, 4, 10, QChar('0')).toLatin1(); // latitude points
    uhl += "0";                 // multiple accuracy
    uhl += field(QString(), 24);
    return uhl;
}

// One record per longitude line: a 0xAA byte, a three-byte block count, two-byte longitude and
// latitude counts, DTED1_SIDE heights from south to north, then a four-byte checksum.
QByteArray dtedDataRecord(int line, HeightFunction const& heights)
{
    QByteArray record;
    record.reserve(8 + 2 * DTED1_SIDE + 4);
    record.append(static_cast<char>(0xAA));
    record.append(static_cast<char>((line >> 16) & 0xff)); // data block count
    record.append(static_cast<char>((line >> 8) & 0xff));
    record.append(static_cast<char>(line & 0xff));
    appendBigEndian(record, static_cast<qint16>(line)); // longitude count
    appendBigEndian(record, 0);                         // latitude count
    for (int point = 0; point < DTED1_SIDE; ++point)
        appendBigEndian(record, heights(DTED1_SIDE - 1 - point, line));
    // The checksum is the sum of all preceding record bytes taken as unsigned, stored high byte
    // first.
    quint32 checksum = 0;
    for (char byte : record)
        checksum += static_cast<unsigned char>(byte);
    for (int shift = 24; shift >= 0; shift -= 8)
        record.append(static_cast<char>((checksum >> shift) & 0xff));
    return record;
}

QString hemisphereName(int degrees, char positive, char negative, int digits)
{
    // Sign becomes the letter and the magnitude is zero-padded: 60 with 2 digits gives "N60", and
    // -5 with 3 digits gives "W005".
    return QString(degrees < 0 ? negative : positive) + QString("%1").arg(std::abs(degrees), digits, 10, QChar('0'));
}

bool fail(QString* error, QString const& message)
{
    if (error)
        *error = message;
    return false;
}

}

// The returned closure copies everything it needs, so it outlives the arguments. Row 0 is the
// tile's north edge and column 0 its west edge; side must be at least 2, since positions divide by
// side - 1.
HeightFunction siteLandscape(int cornerLat, int cornerLon, double siteLatitude, double siteLongitude, int side)
{
    // Positions are counted in degrees from the corner of the site's cell, so that neighbouring
    // tiles continue the same landscape.
    double const siteCornerLat = std::floor(siteLatitude);
    double const siteCornerLon = std::floor(siteLongitude);
    double const siteEast = siteLongitude - siteCornerLon;
    double const siteNorth = siteLatitude - siteCornerLat;
    double const tileEast = cornerLon - siteCornerLon;
    double const tileNorth = cornerLat - siteCornerLat;
    // The valley runs north-north-east through the site.
    double const valleyX = 0.3 / std::sqrt(1.09);
    // The unit vector (0.3, 1) / √1.09 points north-north-east.
    double const valleyY = 1.0 / std::sqrt(1.09);
    return [=](int row, int column) -> qint16 {
        double const east = tileEast + static_cast<double>(column) / (side - 1);
        double const north = tileNorth + 1.0 - static_cast<double>(row) / (side - 1);
        // The patch centres lie in the site's own cell, so only that tile and its edges can get
        // void samples.
        for (auto const& patch : VOID_PATCHES) {
            double const half = 0.5 * VOID_PATCH_SIDE / (side - 1);
            if (std::fabs(east - patch[0]) < half && std::fabs(north - patch[1]) < half)
                return VOID_SAMPLE;
        }
        double height = 450.0 + 220.0 * std::sin(TWO_PI * (1.3 * east + 0.2)) * std::cos(TWO_PI * 1.1 * north);
        for (Hill const& hill : HILLS) {
            double const dx = (east - hill.east) / hill.width;
            double const dy = (north - hill.north) / hill.width;
            height += hill.height * std::exp(-(dx * dx + dy * dy));
        }
        // Distance from the valley line through the site, measured across it in degrees.
        double const distance = std::fabs((east - siteEast) * valleyY - (north - siteNorth) * valleyX);
        // A Gaussian of width 0.04°: on the line the height becomes 110 m, and 0.04° away the
        // valley still weighs e^-1 ≈ 0.37.
        double const valley = std::exp(-(distance / 0.04) * (distance / 0.04));
        height = height * (1.0 - valley) + 110.0 * valley;
        // Heights are kept between 100 and 900 m.
        return static_cast<qint16>(std::lround(std::min(std::max(height, 100.0), 900.0)));
    };
}

// Rows run north to south and columns west to east, 2 · side · side bytes in all.
QByteArray srtmBytes(int side, HeightFunction const& heights)
{
    QByteArray bytes;
    bytes.reserve(2 * side * side);
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column)
            appendBigEndian(bytes, heights(row, column));
    }
    return bytes;
}

QString srtmFileName(int cornerLat, int cornerLon)
{
    // Corner 60, 21 gives "N60E021.hgt".
    return hemisphereName(cornerLat, 'N', 'S', 2) + hemisphereName(cornerLon, 'E', 'W', 3) + ".hgt";
}

QByteArray dted1Bytes(int cornerLat, int cornerLon, HeightFunction const& heights)
{
    // An 80-byte UHL, a 648-byte DSI and a 2700-byte ACC block, then one data record per longitude
    // line from west to east.
    QByteArray bytes = dtedUserHeaderLabel(cornerLat, cornerLon);
    bytes += "DSI" + field("U", 645);
    bytes += "ACC" + field(QString(), 2697);
    for (int line = 0; line < DTED1_SIDE; ++line)
        bytes += dtedDataRecord(line, heights);
    return bytes;
}

QList<Landmark> sampleLandmarks()
{
    return {
        { "Turku", 60.4518, 22.2666, 10.0, 1, 0.1, 0.1, 0.1 },
        { "Parainen", 60.3033, 22.3000, 5.0, 2, 0.2, 0.15, 0.05 },
        { "Nauvo", 60.1933, 21.9083, 5.0, 3, 0.05, 0.1, 0.3 },
        { "Korppoo", 60.1628, 21.5755, 5.0, 3, 0.05, 0.1, 0.3 },
        { "Houtskari", 60.2206, 21.3714, 5.0, 4, 0.05, 0.1, 0.3 },
        { "Uusikaupunki", 60.8000, 21.4167, 5.0, 2, 0.2, 0.15, 0.05 },
        { "Maarianhamina", 60.0973, 19.9348, 10.0, 2, 0.2, 0.15, 0.05 },
        { "Hanko", 59.8236, 22.9681, 5.0, 3, 0.05, 0.1, 0.3 },
    };
}

// Produces the INI-style array layout QSettings reads: 1-based index keys with backslash
// separators, followed by the array size.
QString landmarkFileText(QList<Landmark> const& landmarks)
{
    QString text;
    QTextStream out(&text);
    out << "[LANDMARKS]\n";
    for (int i = 0; i < landmarks.size(); ++i) {
        Landmark const& landmark = landmarks[i];
        QString const prefix = QString("landmarks\\%1\\").arg(i + 1);
        out << prefix << "label=" << landmark.label << '\n';
        out << prefix << "priority=" << landmark.priority << '\n';
        out << prefix << "location\\lat=" << landmark.latitude << '\n';
        out << prefix << "location\\lon=" << landmark.longitude << '\n';
        out << prefix << "location\\alt=" << landmark.altitude << '\n';
        out << prefix << "color\\r=" << landmark.red << '\n';
        out << prefix << "color\\g=" << landmark.green << '\n';
        out << prefix << "color\\b=" << landmark.blue << '\n';
    }
    out << "landmarks\\size=" << landmarks.size() << '\n';
    // Pushes buffered text into the string before it is returned.
    out.flush();
    return text;
}

bool writeFileAtomically(QString const& path, QByteArray const& data, QString* error)
{
    // Creates any missing parent directories; a directory that already exists passes.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(error, "cannot create the directory of " + path);
    QString reason;
    if (!ZEVAStagedFile::writeWhole(path, data, &reason))
        return fail(error, "cannot write " + path + ": " + reason);
    return true;
}

bool writeSampleTerrain(QString const& geoDir, QString const& landmarkDir, double siteLatitude,
                        double siteLongitude, QStringList* written, QString* error, double coverRadiusM)
{
    // Degrees of latitude and longitude the radius spans at the site.
    double const metresPerDegree = 111320.0;
    double const latReach = coverRadiusM / metresPerDegree;
    double const lonReach = coverRadiusM / (metresPerDegree * std::max(0.01, std::cos(siteLatitude * TWO_PI / 360.0)));
    for (int cornerLat = static_cast<int>(std::floor(siteLatitude - latReach));
         cornerLat <= static_cast<int>(std::floor(siteLatitude + latReach)); ++cornerLat) {
        for (int cornerLon = static_cast<int>(std::floor(siteLongitude - lonReach));
             cornerLon <= static_cast<int>(std::floor(siteLongitude + lonReach)); ++cornerLon) {
            QString const tilePath = QDir(geoDir).filePath(srtmFileName(cornerLat, cornerLon));
            // Each tile gets its own corner but the same site, so its edges continue the
            // neighbouring tiles' landscape.
            HeightFunction const heights = siteLandscape(cornerLat, cornerLon, siteLatitude, siteLongitude, SRTM3_SIDE);
            if (!writeFileAtomically(tilePath, srtmBytes(SRTM3_SIDE, heights), error))
                return false;
            if (written)
                *written << tilePath;
        }
    }
    // Written after all tiles; any failure above returns before this file is written.
    QString const landmarkPath = QDir(landmarkDir).filePath("ZEVA3DLandmarks.conf");
    if (!writeFileAtomically(landmarkPath, landmarkFileText(sampleLandmarks()).toUtf8(), error))
        return false;
    if (written)
        *written << landmarkPath;
    return true;
}

}
