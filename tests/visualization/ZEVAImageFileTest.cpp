// Picture files written whole or not at all, in each output format.
#include "ZEVAImageFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QFileInfo>
#include <QTemporaryDir>

#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

namespace {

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
    return dir.entryList(QDir::Files | QDir::Hidden).filter(QRegExp("^\\."));
}

TEST(ZEVAImageFile, WritesEachFormatUnderItsFinalName)
{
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
        ASSERT_TRUE(ZEVAImageFile::write(greyImage(64, 48), c.format, path)) << c.format;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().startsWith(c.magic)) << c.format;
        if (c.format != ZEVAExportSettings::TIFF) { // Qt reads TIFF only with an extra plugin
            EXPECT_EQ(QImage(path).size(), QSize(64, 48)) << c.format;
        }
    }
    EXPECT_TRUE(hiddenFiles(QDir(dir.path())).isEmpty());
}

// Two rows: the bottom one (VTK's first) dark, the top one light; the last component half
// transparent where there is alpha.
vtkSmartPointer<vtkImageData> twoRowImage(int components)
{
    vtkSmartPointer<vtkImageData> image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(3, 2, 1);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, components);
    auto* pixels = static_cast<unsigned char*>(image->GetScalarPointer());
    bool const alpha = components == 2 || components == 4;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 3 * components; ++i)
            pixels[row * 3 * components + i] = alpha && i % components == components - 1 ? 128 : (row ? 200 : 20);
    return image;
}

TEST(ZEVAImageFile, PngKeepsTheTopRowOnTopForEachPixelLayout)
{
    QTemporaryDir dir;
    for (int components = 1; components <= 4; ++components) {
        QString const path = QDir(dir.path()).filePath(QString("rows-%1.png").arg(components));
        ASSERT_TRUE(ZEVAImageFile::write(twoRowImage(components), ZEVAExportSettings::PNG, path)) << components;
        QImage const picture = QImage(path).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(picture.size(), QSize(3, 2)) << components;
        EXPECT_EQ(qRed(picture.pixel(1, 0)), 200) << components;
        EXPECT_EQ(qRed(picture.pixel(1, 1)), 20) << components;
        EXPECT_EQ(qAlpha(picture.pixel(1, 0)), components % 2 ? 255 : 128) << components;
    }

    vtkSmartPointer<vtkImageData> wide = vtkSmartPointer<vtkImageData>::New();
    wide->SetDimensions(4, 4, 1);
    wide->AllocateScalars(VTK_FLOAT, 3);
    EXPECT_FALSE(ZEVAImageFile::write(wide, ZEVAExportSettings::PNG, QDir(dir.path()).filePath("float.png")));
    EXPECT_TRUE(hiddenFiles(QDir(dir.path())).isEmpty());
}

TEST(ZEVAImageFile, AFailedWriteLeavesTheEarlierPicture)
{
    QTemporaryDir dir;
    QString const path = QDir(dir.path()).filePath("picture.png");
    ASSERT_TRUE(ZEVAImageFile::write(greyImage(32, 32), ZEVAExportSettings::PNG, path));

    // Nothing to write.
    EXPECT_FALSE(ZEVAImageFile::write(nullptr, ZEVAExportSettings::PNG, path));
    EXPECT_FALSE(ZEVAImageFile::write(vtkSmartPointer<vtkImageData>::New(), ZEVAExportSettings::PNG, path));
    EXPECT_EQ(QImage(path).size(), QSize(32, 32));

    // The final name is taken by a folder: the rename fails.
    QString const blocked = QDir(dir.path()).filePath("blocked.png");
    ASSERT_TRUE(QDir().mkpath(blocked + "/inside"));
    EXPECT_FALSE(ZEVAImageFile::write(greyImage(8, 8), ZEVAExportSettings::PNG, blocked));
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    EXPECT_TRUE(hiddenFiles(QDir(dir.path())).isEmpty());

    // A path in a folder that does not exist.
    EXPECT_FALSE(ZEVAImageFile::write(greyImage(8, 8), ZEVAExportSettings::JPEG, dir.path() + "/missing/picture.jpg"));
}

} // namespace
