#ifndef SAMPLETERRAIN_H
#define SAMPLETERRAIN_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Writers of terrain tiles (SRTM height files and DTED level 1 files) and of the landmark file,
// for tests, benchmarks and demonstrations. Written from the file layouts alone.
namespace SampleTerrain {

// The void height of both tile formats.
constexpr qint16 VOID_SAMPLE = -32768;
constexpr int SRTM3_SIDE = 1201;
constexpr int SRTM1_SIDE = 3601;
constexpr int DTED1_SIDE = 1201;

// Height in metres of the sample at row (0 at the north edge) and column (0 at the west edge) of a
// square tile of side samples.
typedef std::function<qint16(int row, int column)> HeightFunction;

// Hills and a valley, 100 to 900 m, with the valley floor under the site and a few void patches
// away from it, over the 1-degree cell whose south-west corner is (cornerLat, cornerLon).
HeightFunction siteLandscape(int cornerLat, int cornerLon, double siteLatitude, double siteLongitude, int side);

// SRTM: side x side heights, 16-bit big-endian, rows north to south, each row west to east.
QByteArray srtmBytes(int side, HeightFunction const& heights);
// Name of an SRTM file such as "N60E021.hgt" or "S05W078.hgt".
QString srtmFileName(int cornerLat, int cornerLon);

// DTED level 1 of 1201 x 1201 posts: user header label, data set identification and accuracy
// records, then one data record per longitude line, west to east, heights south to north.
// Heights are 16-bit big-endian two's complement.
QByteArray dted1Bytes(int cornerLat, int cornerLon, HeightFunction const& heights);

struct Landmark
{
    QString label;
    double latitude;
    double longitude;
    double altitude;
    int priority;
    double red;
    double green;
    double blue;
};

// Towns around the default sample site in south-western Finland.
QList<Landmark> sampleLandmarks();
// The landmark file: INI form, group "LANDMARKS", array "landmarks" numbered from 1.
QString landmarkFileText(QList<Landmark> const& landmarks);

// Writes data whole under its final name through a hidden staging file, so that a directory
// watcher never sees half a file. False with a reason on failure.
bool writeFileAtomically(QString const& path, QByteArray const& data, QString* error = nullptr);

// Writes the SRTM3 tiles of every cell within coverRadiusM of the site (0: the site's cell only)
// into geoDir, one continuous landscape, and the sample landmark file (ZEVA3DLandmarks.conf) into
// landmarkDir; creates missing directories.
bool writeSampleTerrain(QString const& geoDir, QString const& landmarkDir, double siteLatitude,
                        double siteLongitude, QStringList* written = nullptr, QString* error = nullptr,
                        double coverRadiusM = 0.0);

}

#endif
