#ifndef TESTLOGCAPTURE_H
#define TESTLOGCAPTURE_H

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Routes the process log at debug level into a private file while it lives; afterwards the log
// writes to standard error at error level again.
class TestLogCapture
{
public:
    TestLogCapture();
    ~TestLogCapture();

    // The lines written so far, with their level prefix ("E: ", "D: ", ...).
    QStringList lines() const;
    // Whether some line equals the given one exactly.
    bool hasLine(QString const& line) const;
    // Whether some line contains the text.
    bool anyLineContains(QString const& text) const;
    // The whole file as written, time stamps included; for messages of several lines.
    QString rawText() const;

private:
    QTemporaryDir _dir;
    QString _path;
};

#endif
