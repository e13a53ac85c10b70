#ifndef TESTENVIRONMENT_H
#define TESTENVIRONMENT_H

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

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

// The wait for anything a test can observe: runs the event loop and polls the predicate every few
// milliseconds until it holds, at most timeoutMs. Succeeds as soon as the predicate holds; a failure
// says how long it waited, e.g. ASSERT_TRUE(waitFor([&] { return done; })).
template <typename Predicate>
::testing::AssertionResult waitFor(Predicate predicate, int timeoutMs = 10000);

// Runs the event loop for a fixed time, only where nothing can be observed: to give a late or
// duplicate report the chance to arrive before the test checks that none did. Everything that can
// be seen happening is waited for with waitFor.
void settle(int ms);

}

#include "TestEnvironment.inl"

#endif
