#ifndef ZEVACONFIG_H
#define ZEVACONFIG_H

#include <QMutex>
#include <QObject>
#include <QString>

class QSettings;

// The one gate of the process to the per-account settings file. Every load and save of that file
// by the settings classes lies between get() and release(), which hold one non-recursive mutex.
// Also switches the process to the settings of another account and copies the file.
class ZEVAConfig : public QObject
{
    Q_OBJECT

public:
    static const QString VALUE_DEFAULT;
    static const QString VALUE_CUSTOM;

    static const QString GENERAL_GROUP;
    static const QString GENERAL_CLOCK;
    static const QString GENERAL_UNITS;
    static const QString GENERAL_LATLON_UNITS;
    static const QString GENERAL_GEOLAYER_URL;
    static const QString GENERAL_DATA3D_URL;
    static const QString GENERAL_DATA2D_URL;

    static const QString PRODUCT_GROUP;
    static const QString PRODUCT_RENDERING_TYPE;
    static const QString PRODUCT_SURFACE_ARRAY;
    static const QString PRODUCT_SURFACE_VALUE;
    static const QString PRODUCT_SURFACE_OPACITY;
    static const QString PRODUCT_VOLUME_VALUE_LOW;
    static const QString PRODUCT_VOLUME_OPACITY_LOW;
    static const QString PRODUCT_VOLUME_VALUE_HIGH;
    static const QString PRODUCT_VOLUME_OPACITY_HIGH;

    static const QString HELP_GROUP;
    static const QString HELP_COMMAND;

    static const QString DIALOG_GROUP;
    static const QString DIALOG_MAINWINDOW_POS;
    static const QString DIALOG_CURSORTOOL_POS;
    static const QString DIALOG_CURSORTOOL_EXPANDED;
    static const QString DIALOG_PRODUCTINFO_POS;
    static const QString DIALOG_PRODUCTINFO_EXPANDED;
    static const QString DIALOG_EXTRAWIN_POS;

    static const QString DISPLAY_STATE_GROUP;
    static const QString DISPLAY_STATE_ARRAY;
    static const QString DISPLAY_STATE_NAME;
    static const QString DISPLAY_STATE_LAYER_VISIBLE;
    static const QString DISPLAY_STATE_LAYER_OPACITY;

    static const QString VIEW_ANGLE_GROUP;
    static const QString VIEW_ANGLE_ARRAY;
    static const QString VIEW_ANGLE_NAME;
    static const QString VIEW_ANGLE_CAMPOS_X;
    static const QString VIEW_ANGLE_CAMPOS_Y;
    static const QString VIEW_ANGLE_CAMPOS_Z;
    static const QString VIEW_ANGLE_CAMDIR_X;
    static const QString VIEW_ANGLE_CAMDIR_Y;
    static const QString VIEW_ANGLE_CAMDIR_Z;

    static ZEVAConfig* instance();
    static void destroy();

    ~ZEVAConfig() override;

    // Locks the configuration mutex and returns a settings object on the current settings file.
    // The caller must call release() on the same thread and never deletes the object.
    QSettings* get();
    // Writes pending changes, deletes the settings object and unlocks. False when the settings file
    // could not be read or written.
    bool release();
    // release() after a save; a failure is logged as an error naming what was lost.
    bool releaseAfterSave(QString const& what);

    // Copies the settings file into destinationDirectory with cp; true when cp succeeded.
    bool copy(QString const& destinationDirectory);

    // The settings file in force when it exists but cannot be read (its settings then read as
    // defaults); empty otherwise.
    static QString unreadableSettingsFile();

    static QString getSettingsPath();
    static void changeUser(QString const& user);
    static void restoreUser();
    // Points the process at the settings of the account the viewer's user option names, when it is
    // an account of the user database with a settings directory. Any other name is logged and the
    // login account's settings stay. Returns the account whose settings the run uses.
    static QString useSettingsOf(QString const& user);
    // True while the settings in force are those of an account other than the login account.
    static bool usesAnotherAccount();
    static QString defaultValueTranslated();

private:
    ZEVAConfig();
    Q_DISABLE_COPY(ZEVAConfig)

    static ZEVAConfig* _instance;

    QSettings* _settings;
    QMutex _mutex;
    QString _rememberedRoot;
    // The account of the settings in force (empty: the process's own root) and the one before the
    // last changeUser().
    QString _account;
    QString _rememberedAccount;
};

#endif
