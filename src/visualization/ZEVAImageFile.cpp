#include "ZEVAImageFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vtkImageData.h>
#include <vtkImageWriter.h>
#include <vtkJPEGWriter.h>
#include <vtkSmartPointer.h>
#include <vtkTIFFWriter.h>

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace {

// zlib's fastest level with every row filtered against the row above: rendered scenes compress as
// well as with the adaptive filter choice at the default level, in well under half the time.
int const PNG_COMPRESSION_LEVEL = 1;

// libpng reports errors with longjmp: nothing in here may need a destructor.
bool encodePng(FILE* file, png_bytep* rows, int width, int height, int colourType)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, PNG_COMPRESSION_LEVEL);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    png_write_rows(png, rows, height);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// 8-bit grey, grey and alpha, RGB or RGBA pixels; anything else is refused.
bool writePng(vtkImageData* image, QByteArray const& fileName)
{
    int const components = image->GetNumberOfScalarComponents();
    if (image->GetScalarType() != VTK_UNSIGNED_CHAR || components < 1 || components > 4)
        return false;
    int const colourTypes[] = { PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                PNG_COLOR_TYPE_RGB_ALPHA };
    int const* dims = image->GetDimensions();
    // VTK keeps the bottom row first, PNG the top row.
    auto* pixels = static_cast<unsigned char*>(image->GetScalarPointer());
    size_t const rowBytes = static_cast<size_t>(dims[0]) * components;
    std::vector<png_bytep> rows(dims[1]);
    for (int row = 0; row < dims[1]; ++row)
        rows[row] = pixels + static_cast<size_t>(dims[1] - 1 - row) * rowBytes;

    FILE* file = std::fopen(fileName.constData(), "wb");
    if (!file)
        return false;
    bool const encoded = encodePng(file, rows.data(), dims[0], dims[1], colourTypes[components - 1]);
    bool const closed = std::fclose(file) == 0;
    return encoded && closed;
}

bool writeWithVtk(vtkImageData* image, ZEVAExportSettings::OutputFormat format, QByteArray const& fileName)
{
    vtkSmartPointer<vtkImageWriter> writer;
    if (format == ZEVAExportSettings::TIFF)
        writer = vtkSmartPointer<vtkTIFFWriter>::New();
    else
        writer = vtkSmartPointer<vtkJPEGWriter>::New();
    writer->SetFileName(fileName.constData());
    writer->SetInputData(image);
    writer->Write();
    return writer->GetErrorCode() == 0;
}

} // namespace

bool ZEVAImageFile::write(vtkImageData* image, ZEVAExportSettings::OutputFormat format, QString const& path)
{
    if (!image || image->GetNumberOfPoints() == 0)
        return false;
    QString const partial = temporaryPath(path);
    // An unwritable folder is found here, before a writer would print its own error.
    QFile probe(partial);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    probe.close();
    QByteArray const partialName = QFile::encodeName(partial);
    bool const written = format == ZEVAExportSettings::TIFF || format == ZEVAExportSettings::JPEG
                             ? writeWithVtk(image, format, partialName)
                             : writePng(image, partialName);

    bool const complete = written && QFileInfo(partial).size() > 0;
    if (!complete || std::rename(partialName.constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

QString ZEVAImageFile::temporaryPath(QString const& path)
{
    QFileInfo const info(path);
    return info.dir().filePath("." + info.fileName() + ".partial");
}
