#ifndef ZEVABACKGROUNDSETTINGS_H
#define ZEVABACKGROUNDSETTINGS_H

#include <QMap>
#include <QString>
#include <QStringList>

// Settings of the background rendering service, kept in a file of their own ("zevavolumerd.conf",
// group "BACKGROUND") in the settings directory of the background account, which the system's
// service configuration file names. The file is not guarded by the configuration lock.
class ZEVABackgroundSettings
{
public:
    // Stored keyword of "no 2D product", whatever the language of the program.
    static const QString NO_2D_PRODUCT;

    ZEVABackgroundSettings();

    bool load();
    // False when the file could not be written.
    bool save() const;
    void reset();
    // 0 when the file can be read and written, 1 when only read, 2 when it cannot be opened.
    int status() const;

    bool isActivated() const { return _activated; }
    void setActivated(bool on) { _activated = on; }
    QString const& getDirectory() const { return _directory; }
    void setDirectory(QString const& directory) { _directory = directory; }
    int getOutputFormat() const { return _outputFormat; }
    void setOutputFormat(int format) { _outputFormat = format; }
    int getHeight() const { return _height; }
    void setHeight(int height) { _height = height; }
    int getWidth() const { return _width; }
    void setWidth(int width) { _width = width; }
    QString const& getSettingsFileName() const { return _settingsFileName; }

    // Preset names are stored untranslated; the built-in entry comes back under its translated name.
    QString getViewAngleName() const;
    void setViewAngleName(QString const& name);
    QString getDisplayStateName() const;
    void setDisplayStateName(QString const& name);

    // The no-product choice comes back translated; it is stored as NO_2D_PRODUCT.
    QString get2DProduct(QString const& configuration) const;
    void set2DProduct(QString const& configuration, QString const& product);
    // True for the no-product choice, translated or not.
    static bool isNo2DProduct(QString const& product);

    QString getOutputFormatString() const;
    QString getOutputFileExtension() const;

    static QStringList getAllConfigurations();
    static QStringList getAll2DProducts();
    static QString getBgUsername();
    static QString getBgHomeDirectory();
    static QString getBgSettingsDirectory();
    static QString getBgSettingsFileName();

private:
    bool _activated;
    QString _directory;
    int _outputFormat;
    QString _viewAngleName;
    QString _displayStateName;
    int _height;
    int _width;
    QMap<QString, QString> _products2d;
    QString _settingsFileName;
};

#endif
