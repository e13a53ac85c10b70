/*
 * Implements the application object: option parsing over a stored copy of the arguments, help and
 * version output, starting the log, loading translations, forking into the background with a pid
 * file, and turning SIGHUP and SIGTERM into queued slot calls through socket pairs. init sets the
 * start-up order: options are checked, logging starts, translators load, help or version end the
 * run, and only the daemon option leads to the fork and the signal setup. Static helpers answer
 * account, home directory, configuration directory, disk space and service status queries. The
 * user database and configuration candidates come from environment variables and can be replaced
 * through setters.
 */
#include "ZEVAApplication.h"

#include "ZEVALog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegExp>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTranslator>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <limits>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

const QString ZEVAApplication::ORGANIZATION_NAME = "Morvane";
const QString ZEVAApplication::ORGANIZATION_DOMAIN = "morvane.fi";
const QString ZEVAApplication::BG_SERVICE_NAME = "zevavolumerd";
// Path of the service command, empty until the first isServiceRunning call and "INVALID" when the
// lookup found nothing.
QString ZEVAApplication::serviceCommand;
// Socket pairs of the signal bridge: the handler writes a byte to [0] and a QSocketNotifier reads
// [1]; both stay -1 until setupNativeSignals.
int ZEVAApplication::sighupFd[2] = { -1, -1 };
int ZEVAApplication::sigtermFd[2] = { -1, -1 };

namespace {

const QString OPTION_HELP = "help";
const QString OPTION_VERSION = "version";
const QString OPTION_LOGLEVEL = "loglevel";
const QString OPTION_LOGFILE = "logfile";
const QString OPTION_DAEMON = "daemon";
const QString OPTION_LANGUAGE = "language";
const QString SYSCONFIG_DIR = "/etc/sysconfig";
const QString DEFAULT_DIR = "/etc/default";

const int PROCESS_TIMEOUT_MS = 30000;

// Test and demonstration runs point the account and system queries at folders of their own.
QString userDatabasePath = qEnvironmentVariable("ZEVA_USER_DATABASE", "/etc/passwd");
// When ZEVA_SYSTEM_CONFIG_DIR is set it is the only candidate; otherwise the sysconfig directory
// is tried before the default one.
QStringList systemConfigurationCandidates = qEnvironmentVariableIsEmpty("ZEVA_SYSTEM_CONFIG_DIR")
    ? QStringList { SYSCONFIG_DIR, DEFAULT_DIR }
    : QStringList { qEnvironmentVariable("ZEVA_SYSTEM_CONFIG_DIR") };

QString optionName(QString const& argument)
{
    // Matches one or two dashes and then a run of characters from the class a-z, '|' and '_',
    // which must start at position 0; e.g. "--loglevel=3" gives "loglevel" and "-Foo" gives an
    // empty name.
    static const QRegExp pattern("^-{1,2}([a-z|_]*)");
    QRegExp matcher(pattern);
    if (matcher.indexIn(argument) != 0)
        return QString();
    return matcher.cap(1);
}

bool optionNameAndValue(QString const& argument, QString& name, QString& value)
{
    // The '=' must follow the name directly, and the value is the run of non-blank characters
    // after it; e.g. "--loglevel=3" gives loglevel and 3, while "--loglevel" without '=' returns
    // false.
    static const QRegExp pattern("^-{1,2}([a-z|_]*)=(\\S*)");
    QRegExp matcher(pattern);
    if (matcher.indexIn(argument) != 0)
        return false;
    name = matcher.cap(1);
    value = matcher.cap(2);
    return true;
}

bool isOptionArgument(QString const& argument)
{
    // Any argument starting with '-' counts as an option, including a lone "-".
    return argument.startsWith('-');
}

bool installHandler(int signalNumber, void (*handler)(int))
{
    struct sigaction action;
    // The handler runs with no extra signals masked, and SA_RESTART lets interrupted system calls
    // resume.
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(signalNumber, &action, nullptr) == 0;
}

// 0 on success, 1 when SIGHUP could not be installed (SIGTERM is then not tried), 2 for SIGTERM.
int installSignalHandlers()
{
    if (!installHandler(SIGHUP, ZEVAApplication::hupSignalHandler))
        return 1;
    if (!installHandler(SIGTERM, ZEVAApplication::termSignalHandler))
        return 2;
    return 0;
}

void writeSignalByte(int fd)
{
    // Called from the signal handlers: only write() is used, its result is ignored, and errno is
    // put back so the interrupted code sees its own value.
    int savedErrno = errno;
    char byte = 1;
    ssize_t written = ::write(fd, &byte, sizeof(byte));
    (void)written;
    errno = savedErrno;
}

// Descriptors 0-2 of a detached process point at the null device, so that nothing opened later
// takes their numbers and receives stray console output.
void reopenStandardDescriptorsOnNull()
{
    // Descriptors 0-2 were closed just before, so open takes the lowest free number, e.g. 0; dup2
    // then copies it to 1 and 2, and the original is closed only when it is above 2.
    int null = ::open("/dev/null", O_RDWR);
    if (null < 0)
        return;
    for (int fd = 0; fd <= 2; ++fd) {
        if (null != fd)
            ::dup2(null, fd);
    }
    if (null > 2)
        ::close(null);
}

QLocale& languageLocale()
{
    // A function-local static, so it is built on first use and shared by getLanguageLocale and
    // setLanguageLocale.
    static QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

// Only the organization names are set here; arguments are read later by init().
ZEVAApplication::ZEVAApplication(int& argc, char** argv)
    : QApplication(argc, argv)
    , _daemon(0)
    , _initFailed(false)
    , _hupNotifier(nullptr)
    , _termNotifier(nullptr)
    , _appTranslator(nullptr)
    , _qtTranslator(nullptr)
{
    setOrganizationName(ORGANIZATION_NAME);
    setOrganizationDomain(ORGANIZATION_DOMAIN);
}

ZEVAApplication::~ZEVAApplication() = default;

void ZEVAApplication::addOption(QString const& name, QString const& help)
{
    // The first help text for a name is kept and later ones are ignored; QMap keeps the names
    // sorted, so printHelp lists them alphabetically.
    if (!_options.contains(name))
        _options.insert(name, help);
}

int ZEVAApplication::optionIndex(QString const& name) const
{
    // Index 0, the program name, is skipped, so a found option is at 1 or above, which
    // optionPresent relies on; "--name" and "--name=value" both match, and the first is returned.
    for (int i = 1; i < _arguments.size(); ++i) {
        QString const& argument = _arguments.at(i);
        if (isOptionArgument(argument) && optionName(argument) == name)
            return i;
    }
    return -1;
}

bool ZEVAApplication::optionPresent(QString const& name) const
{
    return optionIndex(name) > 0;
}

QString ZEVAApplication::getOptionValue(QString const& name) const
{
    QString argumentName;
    QString value;
    // Reads the last argument carrying the option with '='; empty when there is none or when its
    // value is empty.
    int const index = valueArgumentIndex(name);
    if (index > 0)
        optionNameAndValue(_arguments.at(index), argumentName, value);
    return value;
}

QString ZEVAApplication::getWholeOptionValue(QString const& name) const
{
    int const index = valueArgumentIndex(name);
    // Everything after the first '=' is kept, e.g. an argument "--language=x y=z" gives "x y=z"
    // where getOptionValue gives "x".
    return index > 0 ? _arguments.at(index).section('=', 1) : QString();
}

int ZEVAApplication::valueArgumentIndex(QString const& name) const
{
    // The loop keeps going, so the last match wins: "--loglevel=1 --loglevel=3" gives index 2 and
    // value 3.
    int found = -1;
    for (int i = 1; i < _arguments.size(); ++i) {
        QString argumentName;
        QString value;
        if (isOptionArgument(_arguments.at(i)) && optionNameAndValue(_arguments.at(i), argumentName, value)
            && argumentName == name)
            found = i;
    }
    return found;
}

void ZEVAApplication::optionValue(QString const& name, int& value, int defaultValue, int min, int max) const
{
    value = defaultValue;
    QString text = getOptionValue(name);
    // Text that is not a number converts to 0; the result is then clamped to [min, max], default
    // included.
    if (!text.isEmpty())
        value = text.toInt(nullptr, 10);
    if (value < min)
        value = min;
    if (value > max)
        value = max;
}

void ZEVAApplication::optionValue(QString const& name, QString& value, QString const& defaultValue) const
{
    value = defaultValue;
    QString text = getOptionValue(name);
    if (!text.isEmpty())
        value = text;
}

bool ZEVAApplication::checkOptions() const
{
    // Every unknown option is reported before returning, not only the first; "-X" yields an empty
    // name and fails unless an empty name was registered.
    bool valid = true;
    QTextStream out(stdout);
    for (int i = 1; i < _arguments.size(); ++i) {
        QString const& argument = _arguments.at(i);
        if (!isOptionArgument(argument))
            continue;
        QString name = optionName(argument);
        if (!_options.contains(name)) {
            out << "Invalid option: " << name << '\n';
            valid = false;
        }
    }
    return valid;
}

QString ZEVAApplication::getExeName() const
{
    QString path = _arguments.isEmpty() ? QString() : _arguments.first();
    // Cuts after the last '/' or '|'; when neither is present cut is -1 and the whole text is
    // kept, e.g. "/usr/bin/zeva" gives "zeva".
    int cut = qMax(path.lastIndexOf('/'), path.lastIndexOf('|'));
    return path.mid(cut + 1);
}

int ZEVAApplication::init()
{
    addOption(OPTION_HELP, "display this help and exit");
    addOption(OPTION_VERSION, "display program version and exit");
    addOption(OPTION_LOGLEVEL,
              "loglevel='number', adjust logging level, number can be\n\t\t\t0 error (default)\n\t\t\t"
              "1 warning\n\t\t\t2 notice\n\t\t\t3 debug");
    addOption(OPTION_LOGFILE, "logfile='filename', name of the log file, only for background processes");
    addOption(OPTION_LANGUAGE,
              "language='lang_[country]', lang is a two letter language code and \n\t\t\t country is an "
              "optinal country code");

    // Every option query reads _arguments, so they must be captured before checkOptions and the
    // rest.
    _arguments = arguments();
    if (!checkOptions()) {
        _initFailed = true;
        return -1;
    }

    // Logging goes to a file only with the daemon option; an empty name is passed otherwise.
    startLogging(optionPresent(OPTION_DAEMON) ? getLogFileName() : QString());

    if (optionPresent(OPTION_LANGUAGE))
        installTranslators();
    // Help and version return -1 without setting _initFailed, so initFailed() separates them from
    // errors.
    if (optionPresent(OPTION_HELP)) {
        printHelp();
        return -1;
    }
    if (optionPresent(OPTION_VERSION)) {
        printVersion();
        return -1;
    }
    if (!optionPresent(OPTION_DAEMON))
        return 0;

    // The parent gets -2 and returns it so the caller can end it; a failed fork gives -1 and marks
    // the run as failed; only the child, with 0, goes on to the signal setup.
    int result = startDaemon();
    if (result == -1)
        _initFailed = true;
    if (result != 0)
        return result;
    setupNativeSignals();
    return 0;
}

void ZEVAApplication::printHelp()
{
    QTextStream out(stdout);
    out << "Usage: " << getExeName() << " [options]" << '\n';
    out << "Options:" << '\n';
    // Names longer than 5 characters get one tab and shorter ones two, so the texts line up.
    for (auto it = _options.constBegin(); it != _options.constEnd(); ++it)
        out << "\t--" << it.key() << (it.key().length() > 5 ? "\t" : "\t\t") << it.value() << '\n';
}

void ZEVAApplication::printVersion()
{
    QTextStream out(stdout);
    out << "Version: " << _version << '\n';
}

void ZEVAApplication::startLogging(QString const& logFileName)
{
    int level = 0;
    // Level defaults to 0 and is clamped to the range from ZEVALog::Error to ZEVALog::Debug.
    optionValue(OPTION_LOGLEVEL, level, 0, ZEVALog::Error, ZEVALog::Debug);
    ZEVALog::Instance()->setLevel(static_cast<ZEVALog::Level>(level));
    ZEVALog::Instance()->logInit(getExeName(), logFileName);
}

QString ZEVAApplication::getLogFileName() const
{
    // Without a logfile option the log goes to the login user's home, or to "/" when that does not
    // exist; e.g. home "/home/ann" and exe "zeva" give "/home/ann/zeva.log".
    if (optionPresent(OPTION_LOGFILE))
        return getOptionValue(OPTION_LOGFILE);
    QString home = getUserHomeDirectory(getLoginUser());
    QString directory = QDir(home).exists() ? home + QDir::separator() : QString("/");
    return directory + getExeName() + ".log";
}

QLocale ZEVAApplication::getLanguageLocale()
{
    return languageLocale();
}

void ZEVAApplication::setLanguageLocale(QLocale const& locale)
{
    languageLocale() = locale;
}

void ZEVAApplication::installTranslators()
{
    QString language = getOptionValue(OPTION_LANGUAGE);
    // Registers the compiled-in translations resource so the ":/translations" path below can be
    // found.
    Q_INIT_RESOURCE(translations);

    _appTranslator = new QTranslator(this);
    bool loaded = false;
    // Only a regular file is taken as a translation file, not a directory named like the language.
    QFileInfo file(language);
    // An existing file ending in .qm is loaded from its own folder; any other value is taken as a
    // language code and looked up as "zeva3d_<code>" in the resources, e.g. "fi_FI" gives
    // "zeva3d_fi_FI".
    if (!language.isEmpty() && file.isFile()) {
        if (file.suffix() == "qm")
            loaded = _appTranslator->load(file.completeBaseName(), file.absolutePath());
        else
            ZEVALog::Instance()->logError("Invalid translation file: " + language);
    } else {
        loaded = _appTranslator->load("zeva3d_" + language, ":/translations");
    }
    if (loaded) {
        installTranslator(_appTranslator);
        // The locale follows the translator's language only when a translation was loaded;
        // otherwise it stays English.
        setLanguageLocale(QLocale(_appTranslator->language()));
    } else
        ZEVALog::Instance()->logError("Could not locate application translation: " + language);

    _qtTranslator = new QTranslator(this);
    // Qt's own translations come from the Qt installation and load whether or not the application
    // translation did.
    if (_qtTranslator->load("qt_" + language, QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        installTranslator(_qtTranslator);
    else
        ZEVALog::Instance()->logError("Could not locate Qt translation: " + language);
}

int ZEVAApplication::startDaemon()
{
    // After the fork the parent returns -2 so the caller can end it, while the child detaches
    // below.
    pid_t pid = ::fork();
    if (pid < 0) {
        ZEVALog::Instance()->logError("Failed to start daemon");
        return -1;
    }
    if (pid > 0) {
        ZEVALog::Instance()->logNotice("Daemon forked - parent stopping...");
        return -2;
    }

    ZEVALog::Instance()->logDebug("   ... child continues");
    ::setsid();
    ::close(0);
    ::close(1);
    ::close(2);
    reopenStandardDescriptorsOnNull();

    QString home = getUserHomeDirectory(getLoginUser());
    // The working directory is the login user's home, or "/" when that does not exist.
    QString directory = QDir(home).exists() ? home : QString("/");
    ZEVALog::Instance()->logDebug("Setting working directory to " + directory);
    QDir::setCurrent(directory);
    // Owner writes, everyone reads: pictures, caches, settings and the pid file are not world-writable.
    ::umask(022);
    // Written in the child after the fork, so the file holds the pid of the running background
    // process.
    updatePIDFile();
    _daemon = 1;
    return 0;
}

void ZEVAApplication::updatePIDFile()
{
    // A non-empty PIDFILE variable overrides the path given through setPidFilePath.
    QString fromEnvironment = getEnvVar("PIDFILE");
    if (!fromEnvironment.isEmpty())
        _pidFilePath = fromEnvironment;
    if (_pidFilePath.isEmpty()) {
        ZEVALog::Instance()->logWarning("No pid-file");
        return;
    }
    ZEVALog::Instance()->logDebug("Writing pidfile: " + _pidFilePath);
    QFile file(_pidFilePath);
    // Truncate replaces the pid of an earlier run instead of appending to it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ZEVALog::Instance()->logError("Opening pid-file failed: " + _pidFilePath);
        return;
    }
    file.write(QByteArray::number(getMyPid()) + "\n");
    file.close();
}

void ZEVAApplication::setupNativeSignals()
{
    ZEVALog::Instance()->logDebug("ZEVAApplication::setupNativeSignals() - creating sockets");
    // A failed socket pair is only logged; setup continues with the remaining steps.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sighupFd) != 0)
        ZEVALog::Instance()->logError("Couldn't create HUP socketpair");
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sigtermFd) != 0)
        ZEVALog::Instance()->logError("Couldn't create TERM socketpair");

    _hupNotifier = new QSocketNotifier(sighupFd[1], QSocketNotifier::Read, this);
    // QueuedConnection makes the slot run later from the event loop, not inside the notifier's
    // activation.
    connect(_hupNotifier, SIGNAL(activated(int)), this, SLOT(handleSigHup()), Qt::QueuedConnection);
    _termNotifier = new QSocketNotifier(sigtermFd[1], QSocketNotifier::Read, this);
    connect(_termNotifier, SIGNAL(activated(int)), this, SLOT(handleSigTerm()), Qt::QueuedConnection);

    ZEVALog::Instance()->logDebug("ZEVAApplication::setupNativeSignals() - installing signal handlers");
    // Handlers are installed last, so a signal arriving before this keeps its default action.
    if (installSignalHandlers() != 0)
        ZEVALog::Instance()->logError("Error setting up signal handlers");
}

void ZEVAApplication::hupSignalHandler(int)
{
    writeSignalByte(sighupFd[0]);
}

void ZEVAApplication::termSignalHandler(int)
{
    writeSignalByte(sigtermFd[0]);
}

void ZEVAApplication::handleSignal(QSocketNotifier* notifier, int fd)
{
    // The notifier stays off while one byte is read; the slot turns it back on, and bytes still
    // unread make it fire again.
    notifier->setEnabled(false);
    char byte = 0;
    ssize_t received = ::read(fd, &byte, sizeof(byte));
    (void)received;
}

void ZEVAApplication::handleSigHup()
{
    handleSignal(_hupNotifier, sighupFd[1]);
    ZEVALog::Instance()->logNotice("HANGUP signal received");
    _hupNotifier->setEnabled(true);
}

void ZEVAApplication::handleSigTerm()
{
    handleSignal(_termNotifier, sigtermFd[1]);
    ZEVALog::Instance()->logNotice("Termination signal received - quitting...");
    _termNotifier->setEnabled(true);
    // The notifier is re-enabled and the message logged before quit() asks the event loop to end.
    quit();
}

QString ZEVAApplication::getUserHomeDirectory(QString const& user)
{
    // No database file gives "/", an unreadable one or a user without an entry gives
    // "/home/<user>".
    if (!QFile::exists(userDatabasePath))
        return "/";
    QString fallback = "/home/" + user;
    QFile database(userDatabasePath);
    if (!database.open(QIODevice::ReadOnly) || database.error() != QFileDevice::NoError) {
        ZEVALog::Instance()->logWarning("Error reading /etc/passwd, using default home directory for user " + user);
        ZEVALog::Instance()->logNotice("  - default home directory is " + fallback);
        return fallback;
    }
    QString const home = homeInUserDatabase(QString::fromLocal8Bit(database.readAll()), user);
    return home.isEmpty() ? fallback : home;
}

bool ZEVAApplication::isAccount(QString const& user)
{
    // Such a name could not stand in the database's first field, or would reach into a path.
    static QRegExp const notInAName("[/:\\s]");
    // Rejects empty names and names containing '/', ':' or blanks before reading the database.
    if (user.isEmpty() || user.contains(notInAName))
        return false;
    QFile database(userDatabasePath);
    if (!database.open(QIODevice::ReadOnly))
        return false;
    return !homeInUserDatabase(QString::fromLocal8Bit(database.readAll()), user).isEmpty();
}

QString ZEVAApplication::homeInUserDatabase(QString const& content, QString const& user)
{
    // The escaped name must begin the line, and the sixth field is captured; e.g.
    // "ann:x:1000:1000:Ann:/home/ann:/bin/sh" gives "/home/ann". The first matching line wins.
    QRegExp entry("^" + QRegExp::escape(user) + ":[^:]+:[^:]*:[^:]+:[^:]*:([^:\\n]+)");
    for (QString const& line : content.split('\n')) {
        if (entry.indexIn(line) == 0)
            return entry.cap(1);
    }
    return QString();
}

QString ZEVAApplication::getUserSettingsDirectory(QString const& user)
{
    // E.g. home "/home/ann" gives "/home/ann/.config/Morvane".
    return getUserHomeDirectory(user) + QDir::separator() + ".config" + QDir::separator() + ORGANIZATION_NAME;
}

QString ZEVAApplication::getSystemConfigurationDirectory()
{
    // The first candidate that is an existing directory wins; empty when none is.
    for (QString const& directory : systemConfigurationCandidates) {
        if (QFileInfo(directory).isDir())
            return directory;
    }
    return QString();
}

bool ZEVAApplication::getDiskSpace(QString const& directory, int& totalMb, int& availableMb)
{
    totalMb = 0;
    availableMb = 0;
    QByteArray path = QFileInfo(directory).absoluteFilePath().toLocal8Bit();
    struct stat status;
    // stat fails early for a missing path and logs its errno before statfs is tried.
    if (::stat(path.constData(), &status) != 0) {
        ZEVALog::Instance()->logDebug("stat returns " + QString::number(errno));
        return false;
    }
    struct statfs fileSystem;
    if (::statfs(path.constData(), &fileSystem) != 0) {
        ZEVALog::Instance()->logDebug("statfs returns " + QString::number(errno));
        return false;
    }
    const unsigned long long megabyte = 1024ULL * 1024ULL;
    unsigned long long blockSize = static_cast<unsigned long long>(fileSystem.f_bsize);
    // Sizes beyond the int range (2 PiB) are shown as that limit rather than wrapped to nonsense.
    const unsigned long long largestMb = static_cast<unsigned long long>(std::numeric_limits<int>::max());
    // Block counts times block size are computed in 64 bits and divided down to MiB, e.g. 1000000
    // blocks of 4096 bytes give 3906; f_bavail counts the blocks open to unprivileged users.
    unsigned long long const total = static_cast<unsigned long long>(fileSystem.f_blocks) * blockSize / megabyte;
    unsigned long long const available = static_cast<unsigned long long>(fileSystem.f_bavail) * blockSize / megabyte;
    totalMb = static_cast<int>(std::min(total, largestMb));
    availableMb = static_cast<int>(std::min(available, largestMb));
    return true;
}

QString ZEVAApplication::lookUpServiceCommand()
{
    QProcess whereis;
    // Waits up to 30 s for output such as "service: /usr/sbin/service", and the pattern takes the
    // first path after "service:".
    whereis.start("whereis", QStringList() << "-b" << "service");
    whereis.waitForFinished(PROCESS_TIMEOUT_MS);
    QString output = QString::fromLocal8Bit(whereis.readAllStandardOutput());
    // Error output is read and dropped.
    whereis.readAllStandardError();
    QRegExp firstPath("service:[^/\\n]*(/\\S+)");
    if (firstPath.indexIn(output) >= 0)
        return firstPath.cap(1);
    return QString();
}

bool ZEVAApplication::isServiceRunning(QString const& name)
{
    // The lookup runs once per process; "INVALID" marks a failed lookup so it is not repeated.
    if (serviceCommand.isEmpty()) {
        QString found = lookUpServiceCommand();
        if (found.isEmpty()) {
            ZEVALog::Instance()->logError("Could not locate shell command 'service'");
            ZEVALog::Instance()->logNotice("Background task activity indicator will not work");
            serviceCommand = "INVALID";
        } else {
            serviceCommand = found;
        }
        ZEVALog::Instance()->logDebug("Service command is: " + found);
    }
    if (serviceCommand == "INVALID")
        return false;

    QProcess status;
    // Runs "<service> <name> status"; only a normal exit with code 0 counts as running.
    status.start(serviceCommand, QStringList() << name << "status");
    bool finished = status.waitForFinished(PROCESS_TIMEOUT_MS);
    status.readAllStandardOutput();
    status.readAllStandardError();
    if (!finished) {
        // After a timeout the process is killed and given one second to end.
        status.kill();
        status.waitForFinished(1000);
    }
    // A command that could not start, crashed or timed out has no exit code: not running.
    bool exited = finished && status.exitStatus() == QProcess::NormalExit;
    int code = exited ? status.exitCode() : -1;
    ZEVALog::Instance()->logDebug("Service status check: " + name + " -> " + QString::number(code));
    return exited && code == 0;
}

QString ZEVAApplication::getEnvVar(QString const& name) const
{
    // The name is converted to local 8-bit encoding for the environment lookup.
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

QString ZEVAApplication::getLoginUser()
{
    return qEnvironmentVariable("USER");
}

int ZEVAApplication::getMyPid()
{
    return static_cast<int>(::getpid());
}

void ZEVAApplication::setUserDatabasePath(QString const& path)
{
    // Replaces the path for every later account and home directory query.
    userDatabasePath = path;
}

void ZEVAApplication::setSystemConfigurationCandidates(QStringList const& directories)
{
    systemConfigurationCandidates = directories;
}
