/*
 * Writes a rendered vtkImageData as PNG, TIFF or JPEG through a ZEVAStagedFile: write() opens the
 * staged file first, encode() chooses the writer by format, with PNG for any format value other
 * than TIFF and JPEG, and the file is committed only after encoding succeeded and produced bytes.
 * PNG and TIFF are written with libpng and libtiff from top-down row pointers into the image's own
 * buffer and accept only 8-bit images of one to four components; JPEG is encoded in memory by
 * vtkJPEGWriter. Both libraries write through callbacks into the staged file instead of opening
 * the path themselves.
 */
#include "ZEVAImageFile.h"

#include "ZEVAStagedFile.h"

#include <QFile>

#include <vtkImageData.h>
#include <vtkJPEGWriter.h>
#include <vtkNew.h>
#include <vtkUnsignedCharArray.h>

#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <csetjmp>
#include <cstdarg>
#include <cstdint>
#include <unistd.h>
#include <vector>

namespace {

// zlib's fastest level with every row filtered against the row above: rendered scenes compress as
// well as with the adaptive filter choice at the default level, in well under half the time.
int const PNG_COMPRESSION_LEVEL = 1;

// Pixels per centimetre recorded in TIFF files.
float const TIFF_RESOLUTION = 10.0f;

// 8-bit grey, grey and alpha, RGB or RGBA pixels: what PNG and TIFF files are written from.
bool hasEightBitPixels(vtkImageData* image)
{
    int const components = image->GetNumberOfScalarComponents();
    return image->GetScalarType() == VTK_UNSIGNED_CHAR && components >= 1 && components <= 4;
}

// VTK keeps the bottom row first, the files the top row.
std::vector<unsigned char*> topDownRows(vtkImageData* image)
{
    int const* dims = image->GetDimensions();
    auto* pixels = static_cast<unsigned char*>(image->GetScalarPointer());
    // E.g. an 800-pixel-wide RGB image has 2400 bytes per row.
    size_t const rowBytes = static_cast<size_t>(dims[0]) * image->GetNumberOfScalarComponents();
    std::vector<unsigned char*> rows(dims[1]);
    for (int row = 0; row < dims[1]; ++row)
        rows[row] = pixels + static_cast<size_t>(dims[1] - 1 - row) * rowBytes;
    return rows;
}

// ---- PNG ----

void writePngData(png_structp png, png_bytep data, png_size_t length)
{
    auto* file = static_cast<ZEVAStagedFile*>(png_get_io_ptr(png));
    // png_error() jumps back to the setjmp in encodePng(), so a failed write never returns here.
    if (!file->write(reinterpret_cast<char const*>(data), length))
        png_error(png, "Write Error");
}

void flushPngData(png_structp)
{
}

// libpng reports errors with longjmp: nothing in here may need a destructor.
bool encodePng(ZEVAStagedFile* file, png_bytep* rows, int width, int height, int colourType)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // Every later libpng error resumes here with setjmp returning nonzero, and both structures are
    // freed before reporting failure.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, file, writePngData, flushPngData);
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

bool writePng(vtkImageData* image, ZEVAStagedFile& file)
{
    if (!hasEightBitPixels(image))
        return false;
    // Indexed by component count minus one; hasEightBitPixels() has already limited the count to 1
    // to 4.
    int const colourTypes[] = { PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                PNG_COLOR_TYPE_RGB_ALPHA };
    int const* dims = image->GetDimensions();
    std::vector<unsigned char*> rows = topDownRows(image);
    return encodePng(&file, rows.data(), dims[0], dims[1], colourTypes[image->GetNumberOfScalarComponents() - 1]);
}

// ---- TIFF: written through the staged file's descriptor, which libtiff never closes ----

ZEVAStagedFile* stagedFile(thandle_t handle)
{
    return static_cast<ZEVAStagedFile*>(handle);
}

tmsize_t readTiffData(thandle_t handle, void* data, tmsize_t size)
{
    // Reads and seeks go straight to the staged file's descriptor, while writes pass through the
    // staged file's write().
    return ::read(stagedFile(handle)->handle(), data, static_cast<size_t>(size));
}

tmsize_t writeTiffData(thandle_t handle, void* data, tmsize_t size)
{
    // -1 tells libtiff the write failed; success always reports the whole block as written.
    return stagedFile(handle)->write(static_cast<char const*>(data), static_cast<size_t>(size)) ? size : -1;
}

toff_t seekTiffData(thandle_t handle, toff_t offset, int whence)
{
    return static_cast<toff_t>(::lseek(stagedFile(handle)->handle(), static_cast<off_t>(offset), whence));
}

int keepTiffDescriptor(thandle_t)
{
    return 0;
}

toff_t tiffDataSize(thandle_t handle)
{
    return static_cast<toff_t>(stagedFile(handle)->size());
}

// Returning 0 declines memory mapping for this file.
int mapNoTiffData(thandle_t, void**, toff_t*)
{
    return 0;
}

void unmapNoTiffData(thandle_t, void*, toff_t)
{
}

// The failure is reported by the caller; libtiff's own messages would go to standard error.
int ignoreTiffMessage(TIFF*, void*, char const*, char const*, va_list)
{
    return 1;
}

TIFF* openTiff(ZEVAStagedFile& file)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, ignoreTiffMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreTiffMessage, nullptr);
    // The staging path only names the file for libtiff; all input and output goes through the
    // callbacks, with the staged file as the handle.
    TIFF* tiff = TIFFClientOpenExt(QFile::encodeName(file.stagingPath()).constData(), "w", &file, readTiffData,
                                   writeTiffData, seekTiffData, keepTiffDescriptor, tiffDataSize, mapNoTiffData,
                                   unmapNoTiffData, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

void setTiffFields(TIFF* tiff, int width, int height, int components)
{
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, components);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // One or two components are written as grey with zero as black, three or four as RGB.
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, components >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    if (components == 2 || components == 4) {
        // The extra sample of two- and four-component images is declared as unassociated alpha.
        uint16_t const alpha[] = { EXTRASAMPLE_UNASSALPHA };
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, alpha);
    }
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    // Passing 0 lets libtiff choose the number of rows per strip.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, TIFF_RESOLUTION);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, TIFF_RESOLUTION);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER);
}

bool writeTiff(vtkImageData* image, ZEVAStagedFile& file)
{
    if (!hasEightBitPixels(image))
        return false;
    TIFF* tiff = openTiff(file);
    if (!tiff)
        return false;
    int const* dims = image->GetDimensions();
    int const components = image->GetNumberOfScalarComponents();
    setTiffFields(tiff, dims[0], dims[1], components);
    // The encoder may work in the row it is given: each row is handed over as a copy.
    std::vector<unsigned char> row(static_cast<size_t>(dims[0]) * components);
    std::vector<unsigned char*> const rows = topDownRows(image);
    bool written = true;
    // Stops at the first scanline that fails; r is also the row number given to libtiff.
    for (uint32_t r = 0; written && r < rows.size(); ++r) {
        std::copy(rows[r], rows[r] + row.size(), row.begin());
        written = TIFFWriteScanline(tiff, row.data(), r, 0) == 1;
    }
    // Flushes only when every row was written; TIFFClose() runs after every successful open,
    // whatever the outcome.
    written = written && TIFFFlush(tiff) == 1;
    TIFFClose(tiff);
    return written;
}

// ---- JPEG ----

bool writeJpeg(vtkImageData* image, ZEVAStagedFile& file)
{
    vtkNew<vtkJPEGWriter> writer;
    writer->WriteToMemoryOn();
    writer->SetInputData(image);
    writer->Write();
    vtkUnsignedCharArray* jpeg = writer->GetResult();
    // A reported error, no result or an empty result all count as failure.
    if (writer->GetErrorCode() != 0 || !jpeg || jpeg->GetNumberOfValues() == 0)
        return false;
    char const* bytes = reinterpret_cast<char const*>(jpeg->GetPointer(0));
    return file.write(bytes, static_cast<size_t>(jpeg->GetNumberOfValues()));
}

bool encode(vtkImageData* image, ZEVAExportSettings::OutputFormat format, ZEVAStagedFile& file)
{
    switch (format) {
    case ZEVAExportSettings::TIFF:
        return writeTiff(image, file);
    case ZEVAExportSettings::JPEG:
        return writeJpeg(image, file);
    default:
        return writePng(image, file);
    }
}

} // namespace

bool ZEVAImageFile::write(vtkImageData* image, ZEVAExportSettings::OutputFormat format, QString const& path)
{
    // A null or empty image fails before any file is opened.
    if (!image || image->GetNumberOfPoints() == 0)
        return false;
    ZEVAStagedFile file(path);
    // An unwritable folder is found here, before any encoding work.
    if (!file.open())
        return false;
    // The staged file is committed only after a successful encode that wrote at least one byte.
    return encode(image, format, file) && file.size() > 0 && file.commit();
}
