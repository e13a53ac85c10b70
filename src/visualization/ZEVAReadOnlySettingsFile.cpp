/*
 * Resolves a named read-only settings file to a QSettings. A path registered with setExplicitPath
 * wins. Next come the user-scope native settings if they hold any key, then an INI copy in either
 * data directory, else the empty native settings. The path map is process-wide and guarded by one
 * mutex.
 */
#include "ZEVAReadOnlySettingsFile.h"

#include "ZEVAApplication.h"

#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStringList>

namespace {

QMutex& explicitPathMutex()
{
    static QMutex mutex;
    return mutex;
}

QMap<QString, QString>& explicitPaths()
{
    static QMap<QString, QString> paths;
    return paths;
}

QString explicitPathOf(QString const& name)
{
    QMutexLocker lock(&explicitPathMutex());
    return explicitPaths().value(name);
}

}

std::unique_ptr<QSettings> ZEVAReadOnlySettingsFile::open(QString const& name)
{
    QString const explicitPath = explicitPathOf(name);
    if (!explicitPath.isEmpty())
        return std::make_unique<QSettings>(explicitPath, QSettings::IniFormat);

    auto configured = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                  ZEVAApplication::ORGANIZATION_NAME, name);
    // A store without keys counts as absent, so an empty native file falls through to the data
    // directories.
    if (!configured->allKeys().isEmpty())
        return configured;
    for (QString const& directory : { QStringLiteral(ZEVA_DATA_DIR), QStringLiteral(ZEVA_SOURCE_DATA_DIR) }) {
        QString const path = directory + '/' + name;
        if (QFileInfo(path).isFile())
            return std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    // Callers get an empty QSettings, never null, when no copy exists.
    return configured;
}

void ZEVAReadOnlySettingsFile::setExplicitPath(QString const& name, QString const& path)
{
    QMutexLocker lock(&explicitPathMutex());
    if (path.isEmpty())
        explicitPaths().remove(name);
    else
        explicitPaths().insert(name, path);
}
