#ifndef TESTENVIRONMENT_H
#define TESTENVIRONMENT_H

#include <QString>
#include <QStringList>

// Helpers shared by the test suites.
namespace TestEnvironment {

// Runs a program to its end (or until timeoutMs) and returns its exit code, -1 when it did not
// finish; standard output and error are returned through the pointers when given.
int runProgram(QString const& program, QStringList const& arguments, QString* out = nullptr,
               QString* err = nullptr, int timeoutMs = 30000,
               QStringList const& extraEnvironment = QStringList());

// Reads a whole text file; empty when it cannot be read.
QString readTextFile(QString const& path);

// Writes a whole text file, creating missing parent directories.
bool writeTextFile(QString const& path, QString const& text);

// The files in dir that a process (0: this one) holds open, deleted ones included, joined by blanks.
QString filesHeldOpen(QString const& dir, qint64 pid = 0);

// Waits, running the event loop, until the predicate holds or the timeout passes.
template <typename Predicate>
bool waitFor(Predicate predicate, int timeoutMs = 10000);

}

#include "TestEnvironment.inl"

#endif
