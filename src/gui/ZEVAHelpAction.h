#ifndef ZEVAHELPACTION_H
#define ZEVAHELPACTION_H

#include <QAction>
#include <QString>
#include <QStringList>

// One entry of the help menu: its text is the title; launch() starts the command with its argument
// as a detached process.
class ZEVAHelpAction : public QAction
{
    Q_OBJECT

public:
    explicit ZEVAHelpAction(QObject* parent = nullptr);
    ~ZEVAHelpAction() override;

    void setCommand(QString const& command) { _command = command; }
    QString const& getCommand() const { return _command; }
    void setArgument(QString const& argument) { _argument = argument; }
    QString const& getArgument() const { return _argument; }
    // Names the settings file of another account the entry came from; such a command is not run
    // under the operator's identity.
    void setForeignSource(QString const& settingsFile) { _foreignSource = settingsFile; }

    // The command line split as a shell would split it, without any other shell processing:
    // program first, then its arguments. Empty when the line names no program.
    QStringList commandLine() const;

public slots:
    void launch();

private:
    QString _command;
    QString _argument;
    QString _foreignSource;
};

#endif
