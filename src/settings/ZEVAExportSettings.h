#ifndef ZEVAEXPORTSETTINGS_H
#define ZEVAEXPORTSETTINGS_H

#include <QString>
#include <QStringList>

// Options of the image export (group "EXPORT" of the settings file) and the image formats of the
// whole system: stored names, file-name extensions and the image-size presets.
class ZEVAExportSettings
{
public:
    // UNKNOWN_FORMAT stands for a stored format name that is not recognised.
    enum OutputFormat { TIFF = 0, PNG = 1, JPEG = 2, UNKNOWN_FORMAT = 3 };

    ZEVAExportSettings();
    virtual ~ZEVAExportSettings();

    void load();
    // False when the settings file could not be written.
    bool save() const;
    void reset();

    bool hasColorBar() const { return _colorBar; }
    void setColorBar(bool on) { _colorBar = on; }
    bool hasLegend() const { return _legend; }
    void setLegend(bool on) { _legend = on; }
    bool hasCompass() const { return _compass; }
    void setCompass(bool on) { _compass = on; }
    int getHeight() const { return _height; }
    void setHeight(int height) { _height = height; }
    int getWidth() const { return _width; }
    void setWidth(int width) { _width = width; }
    int getOutputFormat() const { return _outputFormat; }
    void setOutputFormat(int format) { _outputFormat = format; }
    QString getPath() const { return _path; }
    // Stores the directory that holds file, so that the next export starts there.
    void setPath(QString const& file);

    QString getOutputFormatString() const;
    QString getOutputFileExtension() const;

    static OutputFormat getOutputFormatFromString(QString const& name);
    static QString getOutputFormatString(OutputFormat format);
    static QString getDefaultOutputFormatString();
    static QString getOutputFileExtension(OutputFormat format);
    static QStringList getSupportedOutputFormats();
    static QStringList getImageSizePresets();

private:
    bool _colorBar;
    bool _legend;
    bool _compass;
    int _height;
    int _width;
    int _outputFormat;
    QString _path;
};

#endif
