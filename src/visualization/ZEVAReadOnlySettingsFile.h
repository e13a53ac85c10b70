#ifndef ZEVAREADONLYSETTINGSFILE_H
#define ZEVAREADONLYSETTINGSFILE_H

#include <QString>

#include <memory>

class QSettings;

// Lookup of the read-only files the toolkit reads in settings form (the colour file ZEVA3DColors,
// the style file ZEVA3DVisStyles): the settings file of organisation "Morvane" and the file's name as
// application, in the account's or the system's configuration directories; when neither holds a
// key, the installed copy in ZEVA_DATA_DIR, then the copy in ZEVA_SOURCE_DATA_DIR. Every call opens
// the file afresh, so an edited file takes effect at its next use. Safe from any thread.
class ZEVAReadOnlySettingsFile
{
public:
    // The file of that name; a missing file gives an empty QSettings whose reads return defaults.
    static std::unique_ptr<QSettings> open(QString const& name);

    // Makes open(name) read the INI file at path instead; an empty path restores the lookup.
    static void setExplicitPath(QString const& name, QString const& path);
};

#endif
