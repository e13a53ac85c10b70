#ifndef ZEVAIMAGEFILE_H
#define ZEVAIMAGEFILE_H

#include "ZEVAExportSettings.h"

#include <QString>

class vtkImageData;

// Picture files written whole or not at all.
class ZEVAImageFile
{
public:
    // Writes image as TIFF, PNG or JPEG (any other format value writes PNG, which takes 8-bit pixels
    // of one to four components) to a hidden temporary file beside path, checks the writer's result
    // and renames the file into place. True when path now holds the complete picture; on failure
    // the temporary file is removed, an earlier file at path stays as it was and nothing is logged
    // (the caller reports it).
    static bool write(vtkImageData* image, ZEVAExportSettings::OutputFormat format, QString const& path);

    // The hidden temporary name write() uses for path.
    static QString temporaryPath(QString const& path);
};

#endif
