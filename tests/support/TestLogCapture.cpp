/*
 * Implements TestLogCapture. The constructor opens the process-wide ZEVALog on a file in its own
 * temporary folder at debug level. The destructor sets the error level and reopens the log with an
 * empty path. Each reader rereads the file on every call, and lines() cuts the time stamp from
 * each line.
 */
#include "TestLogCapture.h"

#include "TestEnvironment.h"
#include "ZEVALog.h"

TestLogCapture::TestLogCapture()
    : _path(_dir.filePath("captured.log"))
{
    ZEVALog::Instance()->logOpen(_path);
    ZEVALog::Instance()->setLevel(ZEVALog::Debug);
}

TestLogCapture::~TestLogCapture()
{
    ZEVALog::Instance()->setLevel(ZEVALog::Error);
    ZEVALog::Instance()->logOpen(QString());
}

QStringList TestLogCapture::lines() const
{
    QStringList result;
    // Each line in a log file starts with the date and time in text format and a blank.
    static int const timestampFields = 5;
    // A continuation line of a multi-line message has no time stamp but is cut the same way. Such
    // messages are checked through rawText instead.
    for (QString const& line : TestEnvironment::readTextFile(_path).split('\n', Qt::SkipEmptyParts))
        result << line.section(' ', timestampFields);
    return result;
}

bool TestLogCapture::hasLine(QString const& line) const
{
    // The match is exact after the time stamp is cut, level prefix included.
    return lines().contains(line);
}

QString TestLogCapture::rawText() const
{
    return TestEnvironment::readTextFile(_path);
}

bool TestLogCapture::anyLineContains(QString const& text) const
{
    for (QString const& line : lines())
        if (line.contains(text))
            return true;
    return false;
}
