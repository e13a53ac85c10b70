#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

template <typename Predicate>
::testing::AssertionResult TestEnvironment::waitFor(Predicate predicate, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!predicate()) {
        if (timer.elapsed() > timeoutMs)
            return ::testing::AssertionFailure() << "the awaited condition still did not hold after " << timeoutMs
                                                 << " ms";
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return ::testing::AssertionSuccess();
}
