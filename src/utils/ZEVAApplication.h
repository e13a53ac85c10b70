#ifndef ZEVAAPPLICATION_H
#define ZEVAAPPLICATION_H

#include <QApplication>
#include <QLocale>
#include <QMap>
#include <QString>
#include <QStringList>

class QSocketNotifier;
class QTranslator;

// The process object of both programs: options, help and version, translations, logging, background
// start with pid file and signal bridge, and queries about accounts, directories and the service.
class ZEVAApplication : public QApplication
{
    Q_OBJECT

public:
    static const QString ORGANIZATION_NAME;
    static const QString ORGANIZATION_DOMAIN;
    static const QString BG_SERVICE_NAME;
    static QString serviceCommand;
    static int sighupFd[2];
    static int sigtermFd[2];

    ZEVAApplication(int& argc, char** argv);
    ~ZEVAApplication() override;

    virtual int init();
    virtual void printHelp();
    virtual void printVersion();

    void addOption(QString const& name, QString const& help);
    int optionIndex(QString const& name) const;
    bool optionPresent(QString const& name) const;
    QString getOptionValue(QString const& name) const;
    // The whole text after the '=' of the argument getOptionValue reads, blanks and all.
    QString getWholeOptionValue(QString const& name) const;
    void optionValue(QString const& name, int& value, int defaultValue, int min, int max) const;
    void optionValue(QString const& name, QString& value, QString const& defaultValue) const;
    bool checkOptions() const;
    QString getExeName() const;

    void setVersion(QString const& version) { _version = version; }
    void setPidFilePath(QString const& path) { _pidFilePath = path; }
    bool isDaemon() const { return _daemon != 0; }
    // True when init() ended the run for an invalid option or a failed fork, not for help or version.
    bool initFailed() const { return _initFailed; }

    void installTranslators();
    // The locale of the installed translation, for day and month names; English until one is installed.
    static QLocale getLanguageLocale();
    static void setLanguageLocale(QLocale const& locale);
    void startLogging(QString const& logFileName);
    QString getLogFileName() const;

    int startDaemon();
    void updatePIDFile();
    void setupNativeSignals();
    static void hupSignalHandler(int);
    static void termSignalHandler(int);

    static QString getUserHomeDirectory(QString const& user);
    static QString getUserSettingsDirectory(QString const& user);
    // True when the user database has an entry of exactly this name; never for a name with a '/',
    // a ':' or a blank.
    static bool isAccount(QString const& user);
    static QString getSystemConfigurationDirectory();
    static bool getDiskSpace(QString const& directory, int& totalMb, int& availableMb);
    static bool isServiceRunning(QString const& name);
    QString getEnvVar(QString const& name) const;
    static QString getLoginUser();
    static int getMyPid();

    // Seams for tests: the user database and the candidate system configuration directories.
    static void setUserDatabasePath(QString const& path);
    static void setSystemConfigurationCandidates(QStringList const& directories);

public slots:
    void handleSigHup();
    void handleSigTerm();

private:
    Q_DISABLE_COPY(ZEVAApplication)

    static QString lookUpServiceCommand();
    // The home field of the user's entry in the database's text; empty without an entry.
    static QString homeInUserDatabase(QString const& content, QString const& user);
    // The last argument that carries the option with a value; -1 when none does.
    int valueArgumentIndex(QString const& name) const;
    void handleSignal(QSocketNotifier* notifier, int fd);

    int _daemon;
    bool _initFailed;
    QString _pidFilePath;
    QString _version;
    QStringList _arguments;
    QMap<QString, QString> _options;
    QSocketNotifier* _hupNotifier;
    QSocketNotifier* _termNotifier;
    QTranslator* _appTranslator;
    QTranslator* _qtTranslator;
};

#endif
