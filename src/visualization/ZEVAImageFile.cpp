#include "ZEVAImageFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vtkImageData.h>
#include <vtkImageWriter.h>
#include <vtkJPEGWriter.h>
#include <vtkPNGWriter.h>
#include <vtkTIFFWriter.h>

#include <cstdio>

namespace {

// zlib's fastest level: rendered scenes compress nearly as well as at the default level 5, in
// about half the time.
int const PNG_COMPRESSION_LEVEL = 1;

} // namespace

bool ZEVAImageFile::write(vtkImageData* image, ZEVAExportSettings::OutputFormat format, QString const& path)
{
    if (!image || image->GetNumberOfPoints() == 0)
        return false;
    QString const partial = temporaryPath(path);
    // An unwritable folder is found here, before VTK would print its own error.
    QFile probe(partial);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    probe.close();
    QByteArray const partialName = QFile::encodeName(partial);
    vtkSmartPointer<vtkImageWriter> writer = createWriter(format);
    writer->SetFileName(partialName.constData());
    writer->SetInputData(image);
    writer->Write();

    bool const complete = writer->GetErrorCode() == 0 && QFileInfo(partial).size() > 0;
    if (!complete || std::rename(partialName.constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

vtkSmartPointer<vtkImageWriter> ZEVAImageFile::createWriter(ZEVAExportSettings::OutputFormat format)
{
    switch (format) {
    case ZEVAExportSettings::TIFF:
        return vtkSmartPointer<vtkTIFFWriter>::New();
    case ZEVAExportSettings::JPEG:
        return vtkSmartPointer<vtkJPEGWriter>::New();
    default: {
        vtkSmartPointer<vtkPNGWriter> png = vtkSmartPointer<vtkPNGWriter>::New();
        png->SetCompressionLevel(PNG_COMPRESSION_LEVEL);
        return png;
    }
    }
}

QString ZEVAImageFile::temporaryPath(QString const& path)
{
    QFileInfo const info(path);
    return info.dir().filePath("." + info.fileName() + ".partial");
}
