// Picture files written whole or not at all, in each output format.
#include "ZEVAImageFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QFileInfo>
#include <QTemporaryDir>

#include <vtkImageData.h>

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
        if (c.format != ZEVAExportSettings::TIFF) // Qt reads TIFF only with an extra plugin
            EXPECT_EQ(QImage(path).size(), QSize(64, 48)) << c.format;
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
