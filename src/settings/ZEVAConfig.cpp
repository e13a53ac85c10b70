/*
 * Implements the process-wide gate to the settings file. It is a lazily built singleton: get()
 * locks a mutex and opens a QSettings on the current user-scope file, and release() syncs that
 * file, deletes the object and unlocks. Calls must pair get() then release() on one thread.
 * releaseAfterSave() and unreadableSettingsFile() are built on that pair, and copy() takes the
 * same mutex itself. changeUser() points every later QSettings at another home's .config directory
 * and remembers the previous root and account, so restoreUser() can go back one step.
 */
#include "ZEVAConfig.h"

#include "ZEVAApplication.h"
#include "ZEVAFileOwnership.h"
#include "ZEVALog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QProcess>
#include <QRegExp>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

// These strings are exactly what appears in the settings file as group names, keys and stored
// values, so renaming one leaves values already written under the old name unread.
const QString ZEVAConfig::VALUE_DEFAULT = "Default";
const QString ZEVAConfig::VALUE_CUSTOM = "Custom";

const QString ZEVAConfig::GENERAL_GROUP = "GENERAL";
const QString ZEVAConfig::GENERAL_CLOCK = "clock24hours";
const QString ZEVAConfig::GENERAL_UNITS = "metricunits";
const QString ZEVAConfig::GENERAL_LATLON_UNITS = "latlonunits";
const QString ZEVAConfig::GENERAL_GEOLAYER_URL = "geolayer";
const QString ZEVAConfig::GENERAL_DATA3D_URL = "data3d";
const QString ZEVAConfig::GENERAL_DATA2D_URL = "data2d";

const QString ZEVAConfig::PRODUCT_GROUP = "PRODUCT";
const QString ZEVAConfig::PRODUCT_RENDERING_TYPE = "rendering";
const QString ZEVAConfig::PRODUCT_SURFACE_ARRAY = "surface";
const QString ZEVAConfig::PRODUCT_SURFACE_VALUE = "isovalue";
const QString ZEVAConfig::PRODUCT_SURFACE_OPACITY = "opacity";
const QString ZEVAConfig::PRODUCT_VOLUME_VALUE_LOW = "volumevaluelow";
const QString ZEVAConfig::PRODUCT_VOLUME_OPACITY_LOW = "volumeopacitylow";
const QString ZEVAConfig::PRODUCT_VOLUME_VALUE_HIGH = "volumevaluehigh";
const QString ZEVAConfig::PRODUCT_VOLUME_OPACITY_HIGH = "volumeopacityhigh";

const QString ZEVAConfig::HELP_GROUP = "HELP";
const QString ZEVAConfig::HELP_COMMAND = "command";

const QString ZEVAConfig::DIALOG_GROUP = "DIALOG";
const QString ZEVAConfig::DIALOG_MAINWINDOW_POS = "mainwindowpos";
const QString ZEVAConfig::DIALOG_CURSORTOOL_POS = "cursortoolpos";
const QString ZEVAConfig::DIALOG_CURSORTOOL_EXPANDED = "cursortoolexpanded";
const QString ZEVAConfig::DIALOG_PRODUCTINFO_POS = "productinfopos";
const QString ZEVAConfig::DIALOG_PRODUCTINFO_EXPANDED = "productinfoexpanded";
const QString ZEVAConfig::DIALOG_EXTRAWIN_POS = "extrawinpos";

const QString ZEVAConfig::DISPLAY_STATE_GROUP = "DISPLAYSTATE";
const QString ZEVAConfig::DISPLAY_STATE_ARRAY = "DISPLAYSTATES";
const QString ZEVAConfig::DISPLAY_STATE_NAME = "displayStateName";
const QString ZEVAConfig::DISPLAY_STATE_LAYER_VISIBLE = "displayStateLayerVisible";
const QString ZEVAConfig::DISPLAY_STATE_LAYER_OPACITY = "displayStateLayerOpacity";

const QString ZEVAConfig::VIEW_ANGLE_GROUP = "VIEWANGLE";
const QString ZEVAConfig::VIEW_ANGLE_ARRAY = "VIEWANGLES";
const QString ZEVAConfig::VIEW_ANGLE_NAME = "viewAngleName";
const QString ZEVAConfig::VIEW_ANGLE_CAMPOS_X = "viewAngleCamPosX";
const QString ZEVAConfig::VIEW_ANGLE_CAMPOS_Y = "viewAngleCamPosY";
const QString ZEVAConfig::VIEW_ANGLE_CAMPOS_Z = "viewAngleCamPosZ";
const QString ZEVAConfig::VIEW_ANGLE_CAMDIR_X = "viewAngleCamDirX";
const QString ZEVAConfig::VIEW_ANGLE_CAMDIR_Y = "viewAngleCamDirY";
const QString ZEVAConfig::VIEW_ANGLE_CAMDIR_Z = "viewAngleCamDirZ";

ZEVAConfig* ZEVAConfig::_instance = nullptr;

namespace {

// Upper bound for the cp child in copy(); once it passes, the child is killed and the copy counts
// as failed.
const int COPY_TIMEOUT_MS = 30000;

// Guards the creation of the instance, whose first use may come from any thread.
QMutex instanceMutex;

} // namespace

// The null test runs under instanceMutex, so two threads calling first at once still build only
// one instance; the pointer stays valid until destroy().
ZEVAConfig* ZEVAConfig::instance()
{
    QMutexLocker lock(&instanceMutex);
    if (!_instance)
        _instance = new ZEVAConfig();
    return _instance;
}

// A later instance() builds a fresh object with empty remembered root and account, but the
// user-scope path set by QSettings::setPath is process-wide and is not reset here.
void ZEVAConfig::destroy()
{
    QMutexLocker lock(&instanceMutex);
    delete _instance;
    _instance = nullptr;
}

ZEVAConfig::ZEVAConfig()
    : QObject(nullptr)
    , _settings(nullptr)
{
}

ZEVAConfig::~ZEVAConfig()
{
    delete _settings;
}

// The lock is taken before _settings is replaced, so another thread's get() blocks until
// release(). Each call opens the file under the user-scope path current at that moment, so a
// changeUser() between calls is seen by the next get().
QSettings* ZEVAConfig::get()
{
    _mutex.lock();
    _settings = new QSettings();
    return _settings;
}

bool ZEVAConfig::release()
{
    bool written = true;
    if (_settings) {
        QString const fileName = _settings->fileName();
        // Created before sync(), so what it records predates any write to the file; restore() runs
        // whether or not the write succeeded.
        ZEVAFileOwnership const before(fileName);
        // sync() both writes pending changes and rereads the file, so the status checked next
        // covers a file that could be neither read nor written.
        _settings->sync();
        written = _settings->status() == QSettings::NoError;
        before.restore();
        delete _settings;
        _settings = nullptr;
    }
    _mutex.unlock();
    return written;
}

// The file name is taken before release(), because release() deletes _settings and the name could
// not be read afterwards.
bool ZEVAConfig::releaseAfterSave(QString const& what)
{
    QString fileName = _settings ? _settings->fileName() : QString();
    if (release())
        return true;
    ZEVALog::Instance()->logError("Could not save " + what + ": cannot write the settings file " + fileName);
    return false;
}

// Holds the configuration mutex for the whole copy, so no get()/release() pair can rewrite the
// file halfway through. A QSettings is made only to learn the current path, and the copy keeps the
// source's file name: /home/u/.config/X/Y.conf copied to /tmp becomes /tmp/Y.conf.
bool ZEVAConfig::copy(QString const& destinationDirectory)
{
    QMutexLocker lock(&_mutex);
    std::unique_ptr<QSettings> settings(new QSettings());
    QString source = QFileInfo(settings->fileName()).absoluteFilePath();
    QString destination = destinationDirectory + QDir::separator() + QFileInfo(source).fileName();
    ZEVALog::Instance()->logDebug("Make copy of " + source + " ...");
    ZEVALog::Instance()->logDebug("... to " + destination);

    QProcess cp;
    cp.start("cp", QStringList() << source << destination);
    bool finished = cp.waitForFinished(COPY_TIMEOUT_MS);
    // After a timeout the child is killed and given one more second to end; success stays false
    // because finished is false.
    if (!finished) {
        cp.kill();
        cp.waitForFinished(1000);
    }
    // All three must hold: cp finished in time, it was not killed or crashed, and it exited with
    // code 0.
    bool success = finished && cp.exitStatus() == QProcess::NormalExit && cp.exitCode() == 0;
    ZEVALog::Instance()->logDebug(success ? "SUCCESS" : "FAILED");
    return success;
}

// Goes through get()/release(), so it checks the file of the account in force and does not overlap
// a writer. release() adds no changes here, and its result is ignored.
QString ZEVAConfig::unreadableSettingsFile()
{
    QSettings* settings = instance()->get();
    QString const fileName = QFileInfo(settings->fileName()).absoluteFilePath();
    bool const unreadable = settings->status() == QSettings::AccessError;
    instance()->release();
    return unreadable ? fileName : QString();
}

// Strips the organization folder from the settings file's directory. /home/u/.config/Org gives
// /home/u/.config. Any other layout, or whitespace in the root, gives an empty string.
QString ZEVAConfig::getSettingsPath()
{
    QString directory = QFileInfo(QSettings().fileName()).absolutePath();
    QRegExp pattern("^(\\S+\\.config)/" + QRegExp::escape(ZEVAApplication::ORGANIZATION_NAME) + "$");
    if (!pattern.exactMatch(directory))
        return QString();
    return pattern.cap(1);
}

// The current root and account are remembered even when the user has no home directory, in which
// case nothing else changes. A second call overwrites what the first remembered, so restoreUser()
// goes back only one step.
void ZEVAConfig::changeUser(QString const& user)
{
    QString root = getSettingsPath();
    instance()->_rememberedRoot = root;
    instance()->_rememberedAccount = instance()->_account;
    ZEVALog::Instance()->logDebug("Remember settings path: " + root);
    QString home = ZEVAApplication::getUserHomeDirectory(user);
    if (home.isEmpty())
        return;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home + "/.config");
    instance()->_account = user;
}

// An empty remembered root (no changeUser() yet, or a path getSettingsPath() did not recognise)
// falls back to the platform's generic config location.
void ZEVAConfig::restoreUser()
{
    QString root = instance()->_rememberedRoot;
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root);
    instance()->_account = instance()->_rememberedAccount;
    ZEVALog::Instance()->logDebug("Restored settings path to: " + root);
}

// An unknown name keeps the current path and returns the login account. A known account without a
// settings directory also keeps the current path, yet it is still returned as the account in use.
QString ZEVAConfig::useSettingsOf(QString const& user)
{
    if (!ZEVAApplication::isAccount(user)) {
        ZEVALog::Instance()->logError("Option user: \"" + user + "\" names no account; the settings of the login account "
                                      + ZEVAApplication::getLoginUser() + " are used");
        return ZEVAApplication::getLoginUser();
    }
    if (QFileInfo(ZEVAApplication::getUserSettingsDirectory(user)).isDir())
        changeUser(user);
    return user;
}

bool ZEVAConfig::usesAnotherAccount()
{
    QString const account = instance()->_account;
    // An empty _account means changeUser() never switched, which counts as the login account.
    return !account.isEmpty() && account != ZEVAApplication::getLoginUser();
}

QString ZEVAConfig::defaultValueTranslated()
{
    return QCoreApplication::translate("Config", "Default");
}
