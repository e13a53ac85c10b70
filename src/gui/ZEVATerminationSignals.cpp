#include "ZEVATerminationSignals.h"

#include "ZEVALog.h"

#include <QSocketNotifier>
#include <QString>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct Handled {
    int number;
    char const* name;
};
Handled const HANDLED[] = { { SIGTERM, "SIGTERM" }, { SIGINT, "SIGINT" }, { SIGHUP, "SIGHUP" } };

}

int ZEVATerminationSignals::_pipe[2] = { -1, -1 };

// Without a pipe the signals keep their default action: the program ends at once.
ZEVATerminationSignals::ZEVATerminationSignals(QObject* parent)
    : QObject(parent)
    , _notifier(nullptr)
{
    Q_ASSERT(_pipe[0] < 0);
    if (::pipe2(_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        ZEVALog::Instance()->logError(QString("Couldn't create the signal pipe: ") + std::strerror(errno));
        _pipe[0] = _pipe[1] = -1;
        return;
    }
    _notifier = new QSocketNotifier(_pipe[0], QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, &ZEVATerminationSignals::readPipe);
    installHandlers();
}

// The handlers go before the pipe, so that none writes into a closed descriptor.
ZEVATerminationSignals::~ZEVATerminationSignals()
{
    if (_pipe[0] < 0)
        return;
    for (int i = 0; i < HANDLED_COUNT; ++i)
        ::sigaction(HANDLED[i].number, &_previous[i], nullptr);
    delete _notifier;
    ::close(_pipe[0]);
    ::close(_pipe[1]);
    _pipe[0] = _pipe[1] = -1;
}

QString ZEVATerminationSignals::signalName(int signalNumber)
{
    for (Handled const& handled : HANDLED) {
        if (handled.number == signalNumber)
            return handled.name;
    }
    return QString::number(signalNumber);
}

// A signal ignored from the start (nohup, a background job of a shell) stays ignored.
void ZEVATerminationSignals::installHandlers()
{
    static_assert(std::size(HANDLED) == HANDLED_COUNT, "one saved action per handled signal");
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < HANDLED_COUNT; ++i) {
        ::sigaction(HANDLED[i].number, nullptr, &_previous[i]);
        if (_previous[i].sa_handler == SIG_IGN)
            continue;
        if (::sigaction(HANDLED[i].number, &action, nullptr) != 0)
            ZEVALog::Instance()->logError(QString("Couldn't install the handler of ") + HANDLED[i].name);
    }
}

// Runs on whatever thread the signal interrupts: one write, nothing else.
void ZEVATerminationSignals::handler(int signalNumber)
{
    int const savedErrno = errno;
    unsigned char const byte = static_cast<unsigned char>(signalNumber);
    ssize_t const written = ::write(_pipe[1], &byte, sizeof(byte));
    (void)written;
    errno = savedErrno;
}

void ZEVATerminationSignals::readPipe()
{
    unsigned char byte = 0;
    while (::read(_pipe[0], &byte, sizeof(byte)) == sizeof(byte))
        emit received(byte);
}
