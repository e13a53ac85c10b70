// Picture files written whole or not at all, in each output format.
#include "ZEVAImageFile.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QFileInfo>
#include <QTemporaryDir>

#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <tiffio.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <sys/resource.h>
#include <vector>

namespace {

// Three unsigned-char components per pixel, every byte 90, so any encoder can store it in few
// bytes.
vtkSmartPointer<vtkImageData> greyImage(int width, int height)
{
    vtkSmartPointer<vtkImageData> image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(width, height, 1);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
    std::fill_n(static_cast<unsigned char*>(image->GetScalarPointer()), width * height * 3, 90);
    return image;
}

QStringList hiddenFiles(QDir const& dir)
{
    // The regular expression keeps only names starting with a dot, the form a hidden temporary
    // takes.
    return dir.entryList(QDir::Files | QDir::Hidden).filter(QRegExp("^\\."));
}

// Pixels that no encoder can pack into much less than their raw size.
vtkSmartPointer<vtkImageData> noiseImage(int width, int height)
{
    vtkSmartPointer<vtkImageData> image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(width, height, 1);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
    auto* pixels = static_cast<unsigned char*>(image->GetScalarPointer());
    // A fixed seed gives the same bytes on every run; each pixel byte is taken from the upper bits
    // of a linear congruential step.
    unsigned int state = 12345;
    for (int i = 0; i < width * height * 3; ++i) {
        state = state * 1103515245u + 12345u;
        pixels[i] = static_cast<unsigned char>(state >> 16);
    }
    return image;
}

std::vector<ZEVAExportSettings::OutputFormat> const ALL_FORMATS = { ZEVAExportSettings::TIFF, ZEVAExportSettings::PNG,
                                                                     ZEVAExportSettings::JPEG };

// Qt reads TIFF only with an extra plugin: the samples of each row as they stand in the file, grey
// or red, green and blue, then alpha where there is one.
QImage readTiff(QString const& path)
{
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tiff)
        return QImage();
    // Fields libtiff cannot find leave these at zero, so a width or height of zero gives an empty
    // loop.
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t components = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &components);
    // ARGB32 is chosen so the alpha read back can be checked as well as the colour.
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
    std::vector<unsigned char> row(TIFFScanlineSize(tiff));
    for (uint32_t y = 0; y < height; ++y) {
        // One unreadable row discards the whole picture, so the caller sees a null image rather
        // than a half-filled one.
        if (TIFFReadScanline(tiff, row.data(), y, 0) != 1) {
            image = QImage();
            break;
        }
        for (uint32_t x = 0; x < width; ++x) {
            // Samples are read as one byte each, interleaved per pixel.
            unsigned char const* pixel = &row[x * components];
            // An odd count (1 grey or 3 RGB) has no alpha and counts as opaque; with 2 or 4 the
            // last sample is alpha, for example 128 in a two-component pixel.
            int const alpha = components % 2 ? 255 : pixel[components - 1];
            image.setPixel(x, y, components < 3 ? qRgba(pixel[0], pixel[0], pixel[0], alpha)
                                                : qRgba(pixel[0], pixel[1], pixel[2], alpha));
        }
    }
    TIFFClose(tiff);
    return image;
}

TEST(ZEVAImageFile, WritesEachFormatUnderItsFinalName)
{
    // Each case writes a 64 by 48 grey picture to a name with no extension, so the format comes
    // only from the argument; the file must begin with that format's signature. UNKNOWN_FORMAT is
    // expected to produce PNG bytes.
    QTemporaryDir dir;
    struct Case
    {
        ZEVAExportSettings::OutputFormat format;
        QByteArray magic;
    };
    for (Case const& c : { Case{ ZEVAExportSettings::TIFF, QByteArray("II*\0", 4) },
                           Case{ ZEVAExportSettings::PNG, QByteArray("\x89PNG") },
                           Case{ ZEVAExportSettings::JPEG, QByteArray("\xFF\xD8\xFF") },
                           Case{ ZEVAExportSettings::UNKNOWN_FORMAT, QByteArray("\x89PNG") } }) {
        QString const path = QDir(dir.path()).filePath(QString("picture-%1").arg(c.format));
        // Streaming the format into the failure message tells which case failed.
        ASSERT_TRUE(ZEVAImageFile::write(greyImage(64, 48), c.format, path)) << c.format;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().startsWith(c.magic)) << c.format;
        // TIFF goes through libtiff because a plain QImage may not read it; a null QImage from
        // either reader has size 0 by 0 and fails the size check.
        QImage const picture = c.format == ZEVAExportSettings::TIFF ? readTiff(path) : QImage(path);
        EXPECT_EQ(picture.size(), QSize(64, 48)) << c.format;
    }
    // Writers that go through a dot-named temporary must have renamed or removed it; any leftover
    // hidden file fails the test.
    EXPECT_TRUE(hiddenFiles(QDir(dir.path())).isEmpty());
}

// Two rows: the bottom one (VTK's first) dark, the top one light; the last component half
// transparent where there is alpha.
vtkSmartPointer<vtkImageData> twoRowImage(int components)
{
    vtkSmartPointer<vtkImageData> image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(3, 2, 1);
    // components runs from 1 to 4: grey, grey with alpha, RGB, RGBA.
    image->AllocateScalars(VTK_UNSIGNED_CHAR, components);
    auto* pixels = static_cast<unsigned char*>(image->GetScalarPointer());
    bool const alpha = components == 2 || components == 4;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 3 * components; ++i)
            pixels[row * 3 * components + i] = alpha && i % components == components - 1 ? 128 : (row ? 200 : 20);
    return image;
}

TEST(ZEVAImageFile, PngAndTiffKeepTheTopRowOnTopForEachPixelLayout)
{
    QTemporaryDir dir;
    for (ZEVAExportSettings::OutputFormat const format : { ZEVAExportSettings::PNG, ZEVAExportSettings::TIFF }) {
        for (int components = 1; components <= 4; ++components) {
            QString const path = QDir(dir.path()).filePath(QString("rows-%1-%2").arg(format).arg(components));
            ASSERT_TRUE(ZEVAImageFile::write(twoRowImage(components), format, path)) << format << components;
            // Converting both readers' results to ARGB32 lets qRed and qAlpha be compared the same
            // way for every layout.
            QImage const picture = (format == ZEVAExportSettings::TIFF ? readTiff(path) : QImage(path))
                                       .convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(picture.size(), QSize(3, 2)) << format << components;
            // Picture row 0 is the top, which must be VTK's second row (200); a writer that
            // skipped the flip would show 20 here.
            EXPECT_EQ(qRed(picture.pixel(1, 0)), 200) << format << components;
            EXPECT_EQ(qRed(picture.pixel(1, 1)), 20) << format << components;
            // Odd component counts have no alpha, so they must read back opaque.
            EXPECT_EQ(qAlpha(picture.pixel(1, 0)), components % 2 ? 255 : 128) << format << components;
        }

        vtkSmartPointer<vtkImageData> wide = vtkSmartPointer<vtkImageData>::New();
        wide->SetDimensions(4, 4, 1);
        wide->AllocateScalars(VTK_FLOAT, 3);
        // Float scalars must be refused rather than written, in both formats.
        EXPECT_FALSE(ZEVAImageFile::write(wide, format, QDir(dir.path()).filePath("float"))) << format;
    }
    EXPECT_TRUE(hiddenFiles(QDir(dir.path())).isEmpty());
}

TEST(ZEVAImageFile, AFailedWriteLeavesTheEarlierPicture)
{
    QTemporaryDir dir;
    QString const path = QDir(dir.path()).filePath("picture.png");
    ASSERT_TRUE(ZEVAImageFile::write(greyImage(32, 32), ZEVAExportSettings::PNG, path));

    // Nothing to write.
    EXPECT_FALSE(ZEVAImageFile::write(nullptr, ZEVAExportSettings::PNG, path));
    // An image with no dimensions or scalars is refused like a null one.
    EXPECT_FALSE(ZEVAImageFile::write(vtkSmartPointer<vtkImageData>::New(), ZEVAExportSettings::PNG, path));
    // Both refused writes must leave the earlier 32 by 32 file in place.
    EXPECT_EQ(QImage(path).size(), QSize(32, 32));

    // The final name is taken by a folder: the rename fails.
    QString const blocked = QDir(dir.path()).filePath("blocked.png");
    // A directory that is not empty cannot be replaced by renaming a file onto it.
    ASSERT_TRUE(QDir().mkpath(blocked + "/inside"));
    EXPECT_FALSE(ZEVAImageFile::write(greyImage(8, 8), ZEVAExportSettings::PNG, blocked));
    // The refused write must leave the directory standing and, as checked next, no hidden
    // temporary behind.
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    EXPECT_TRUE(hiddenFiles(QDir(dir.path())).isEmpty());

    // A path in a folder that does not exist.
    EXPECT_FALSE(ZEVAImageFile::write(greyImage(8, 8), ZEVAExportSettings::JPEG, dir.path() + "/missing/picture.jpg"));
}

// A folder that other accounts can write: links planted under the names a writer might use
// and under the picture's own name lead to a file elsewhere, which must stay as it is.
TEST(ZEVAImageFile, PlantedLinksAreNeverWrittenThrough)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    // The target sits in a separate temporary directory, so the write cannot reach it except
    // through one of the links.
    QString const victim = QDir(elsewhere.path()).filePath("victim");
    QFile victimFile(victim);
    ASSERT_TRUE(victimFile.open(QIODevice::WriteOnly));
    victimFile.write("precious");
    victimFile.close();
    for (ZEVAExportSettings::OutputFormat const format : ALL_FORMATS) {
        QString const path = QDir(dir.path()).filePath(QString("snap-%1").arg(format));
        // The dot-prefixed ".partial" name beside the picture is the fixed temporary name covered
        // by this test.
        QString const fixedName = QDir(dir.path()).filePath("." + QFileInfo(path).fileName() + ".partial");
        ASSERT_TRUE(QFile::link(victim, fixedName));
        ASSERT_TRUE(QFile::link(victim, path));
        ASSERT_TRUE(ZEVAImageFile::write(greyImage(16, 16), format, path)) << format;
        // The write must replace the link at the picture's name with a regular file, not write
        // into the file it points to.
        EXPECT_FALSE(QFileInfo(path).isSymLink()) << format;
        EXPECT_GT(QFileInfo(path).size(), 0) << format;
        // The link at the temporary name must still exist and still point at the target, so the
        // writer used another name instead.
        EXPECT_EQ(QFileInfo(fixedName).symLinkTarget(), victim) << format;
    }
    ASSERT_TRUE(victimFile.open(QIODevice::ReadOnly));
    // The target's contents must be the bytes written before the loop, for all three formats.
    EXPECT_EQ(victimFile.readAll(), "precious");
}

// Run in a child process, whose file-size limit makes every write fail as on a full disk; the
// exit code counts the formats that failed wrongly, the reasons go to standard error.
void writeEachFormatOnAFullDisk()
{
    int wrong = 0;
    {
        QTemporaryDir dir;
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // child, so the writer sees the failure.
        std::signal(SIGXFSZ, SIG_IGN);
        // A 64 KiB limit on file size, far below the 786432 bytes of 512 by 512 RGB noise, which
        // no format compresses enough to fit.
        rlimit const limit = { 64 * 1024, RLIM_INFINITY };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        vtkSmartPointer<vtkImageData> const image = noiseImage(512, 512);
        for (ZEVAExportSettings::OutputFormat const format : ALL_FORMATS) {
            QString const path = QDir(dir.path()).filePath(QString("full-%1").arg(format));
            bool const written = ZEVAImageFile::write(image, format, path);
            // System entries are listed too, so a leftover temporary of any kind is reported.
            QStringList const left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
            // A descriptor still open on the folder after a failed write counts as a wrong result,
            // as does a leftover file.
            QString const open = TestEnvironment::filesHeldOpen(dir.path());
            if (written || !left.isEmpty() || !open.isEmpty()) {
                ++wrong;
                std::cerr << "format " << format << (written ? " written" : "") << " left: "
                          << left.join(' ').toStdString() << " open: " << open.toStdString() << std::endl;
            }
        }
    }
    std::exit(wrong);
}

TEST(ZEVAImageFileDeathTest, AFullDiskFailsEachFormatLeavingNoFileAndNoOpenDescriptor)
{
    // The threadsafe style runs this test in a freshly started copy of the test binary, so the
    // size limit and the ignored signal touch only that child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(writeEachFormatOnAFullDisk(), ::testing::ExitedWithCode(0), "");
}

} // namespace
