// libFuzzer target: arbitrary bytes as a product file, read through ZEVAFile and every accessor
// that its status allows.
#include "ZEVAFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <initializer_list>
#include <cstdlib>
#include <unistd.h>

namespace {

// Set once by fuzzFilePath and read by the exit handler.
QByteArray fuzzDirectory;

void removeFuzzDirectory()
{
    QDir(QString::fromLocal8Bit(fuzzDirectory)).removeRecursively();
}

// One file, rewritten for every input, in a private directory removed at exit.
QString fuzzFilePath()
{
    // A function-local static, so the directory is created once, on the first input.
    static QString const path = [] {
        QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/zevafile-fuzz-XXXXXX";
        // mkdtemp fills in the XXXXXX in place; without a directory the fuzzer cannot run, so it
        // aborts.
        if (!mkdtemp(pattern.data()))
            std::abort();
        fuzzDirectory = pattern;
        std::atexit(removeFuzzDirectory);
        // The same fixed file name is used for every input, so only the contents vary.
        return QString::fromLocal8Bit(fuzzDirectory) + "/KOR240615140000_CAPPI_Z.prd";
    }();
    return path;
}

// Storing the sum in a volatile keeps the accessor calls from being dropped as unused.
volatile double sink;

void touchEverything(ZEVAFile const& file)
{
    double sum = 0.0;
    // Accessors called for every input whatever its status; those needing a valid or incomplete
    // file are guarded below.
    for (double value : { double(file.getXPoints()), double(file.getYPoints()), double(file.getZPoints()),
                          double(file.getXScale()), double(file.getYScale()), double(file.getZScale()),
                          double(file.getXRadar()), double(file.getYRadar()), double(file.getZRadar()),
                          double(file.getDimensions()), file.getWidthM(), file.getLengthM(), file.getHeightM(),
                          file.getPointM(1.5, 2.5, 3.5).z, file.getPointElevationM(1, 2, 3),
                          double(file.getRadarElevation()), double(file.getGroundElevation()),
                          double(file.getRawType()), file.getEarthRadius(), file.getEarthInvFlattening() })
        sum += value;
    ZEVADataType const type = file.getDataType();
    sum += type.absoluteToDisplayValue(type.getMaxAbsValue());
    sum += type.displayToAbsoluteValue(12.5);
    sum += file.getDataTime().isValid() ? 1 : 0;
    sum += file.getSiteCoordinates().getLat();
    for (QString const& text : { file.getProduct(), file.getConfiguration(), file.getTime(), file.getProjection(),
                                 file.getProjectionTypeProj4(), file.getBaseName() })
        sum += text.size();
    if (file.getStatus() == ZEVAFile::STATUS_VALID || file.getStatus() == ZEVAFile::STATUS_INCOMPLETE) {
        for (double value : { double(file.getSite().size()), double(file.getTotalFileSize()),
                              double(file.getDataSize()), double(file.getItemCount()), double(file.getItemSize()) })
            sum += value;
    }
    // Projection calls only when the file yields a projection.
    if (ZEVAGeoProjection::CPtr const projection = file.getGeoProjection()) {
        sum += projection->projectFromLatLon(file.getSiteCoordinates()).x;
        sum += projection->projectToLatLon(ZEVAPoint3D(file.getWidthM(), file.getLengthM(), 0.0)).getLon();
    }
    sink = sum;
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    QString const path = fuzzFilePath();
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        out.write(reinterpret_cast<char const*>(data), static_cast<qint64>(size));
    }
    ZEVAFile const file(path);
    touchEverything(file);
    // For a valid file, data size must equal item count times item size, computed in 64 bits, and
    // the total size must not exceed the input; abort turns any breach into a crash the fuzzer
    // reports.
    if (file.isValid()
        && (qint64(file.getDataSize()) != qint64(file.getItemCount()) * file.getItemSize()
            || file.getTotalFileSize() > static_cast<qint64>(size)))
        std::abort(); // a valid file's samples lie within the file, one or two bytes per point
    return 0;
}
