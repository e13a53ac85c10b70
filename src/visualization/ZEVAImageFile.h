#ifndef ZEVAIMAGEFILE_H
#define ZEVAIMAGEFILE_H

#include "ZEVAExportSettings.h"

#include <QString>

class vtkImageData;

// Picture files written whole or not at all.
class ZEVAImageFile
{
public:
    // Writes image as TIFF, PNG or JPEG (any other format value writes PNG; TIFF and PNG take 8-bit
    // pixels of one to four components) through a staged file beside path (ZEVAStagedFile), which
    // takes the place of path only when complete. True when path now holds the complete picture;
    // on failure nothing is left behind, an earlier file at path stays as it was and nothing is
    // logged (the caller reports it).
    static bool write(vtkImageData* image, ZEVAExportSettings::OutputFormat format, QString const& path);
};

#endif
