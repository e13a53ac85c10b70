#ifndef BENCHSUPPORT_H
#define BENCHSUPPORT_H

// Small helpers shared by the benchmarks.
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace BenchSupport {

// The middle value, or the mean of the two middle ones; 0 for no values.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    size_t const n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Notes the longest time between two ticks of a timer on the GUI thread, and prints each gap over
// 100 ms as it ends.
class GapMeter
{
public:
    explicit GapMeter(int intervalMs)
        : _intervalMs(intervalMs)
    {
        QObject::connect(&_ticker, &QTimer::timeout, [this] { tick(); });
    }

    void start()
    {
        _longest = 0;
        _clock.start();
        _last = 0;
        _ticker.start(_intervalMs);
    }

    // The longest gap since start(), in ms.
    double stop()
    {
        tick();
        _ticker.stop();
        return static_cast<double>(_longest);
    }

private:
    static qint64 const REPORTED_GAP_MS = 100;

    void tick()
    {
        qint64 const now = _clock.elapsed();
        if (now - _last > REPORTED_GAP_MS)
            std::printf("  gap of %lld ms ending %lld ms after the meter started\n", now - _last, now);
        _longest = std::max(_longest, now - _last);
        _last = now;
    }

    int _intervalMs;
    QTimer _ticker;
    QElapsedTimer _clock;
    qint64 _last = 0;
    qint64 _longest = 0;
};

}

#endif
