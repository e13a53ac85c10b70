/*
 * Gives the camera navigator tests their geometry helpers, a tolerance check that reports how far
 * a point missed, and an observer that records camera events. `place` and `towards` put a
 * navigator into a known view before a test acts on it. `RecordingObserver` keeps each event with
 * the interactor that sent it, so tests can compare the order and the sender.
 */
#ifndef ZEVACAMERAINTERACTORTESTSUPPORT_H
#define ZEVACAMERAINTERACTORTESTSUPPORT_H

#include "ZEVACameraInteractor.h"
#include "ZEVACameraInteractorObserver.h"
#include "ZEVAPoint3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

// Lets gtest print points in failure messages, including the message built by `pointsNear`.
inline std::ostream& operator<<(std::ostream& os, ZEVAPoint3D const& p)
{
    return os << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

namespace CameraTest {

inline double length(ZEVAPoint3D const& p)
{
    return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
}

inline ZEVAPoint3D difference(ZEVAPoint3D const& a, ZEVAPoint3D const& b)
{
    return ZEVAPoint3D(a.x - b.x, a.y - b.y, a.z - b.z);
}

// A zero-length vector divides by zero here, so with IEEE doubles every component comes out NaN or
// infinite.
inline ZEVAPoint3D unit(ZEVAPoint3D const& p)
{
    double const size = length(p);
    return ZEVAPoint3D(p.x / size, p.y / size, p.z / size);
}

inline double dot(ZEVAPoint3D const& a, ZEVAPoint3D const& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline bool isFinite(ZEVAPoint3D const& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Uses the Euclidean distance rather than per-axis checks, so one tolerance covers all three axes.
// A failure message names both points and the distance between them.
inline ::testing::AssertionResult pointsNear(ZEVAPoint3D const& actual, ZEVAPoint3D const& expected,
                                             double tolerance)
{
    double const distance = length(difference(actual, expected));
    if (distance <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is " << distance << " from " << expected;
}

// Sets a placement and normalises it, as the navigator does after every move.
inline void place(ZEVACameraInteractor* navigator, ZEVAPoint3D const& position, ZEVAPoint3D const& direction)
{
    navigator->setCameraPosition(position);
    navigator->setCameraDirection(direction);
    // Normalisation happens in this call, not in the two setters, so the getters reflect the raw
    // input until it runs.
    navigator->calculateVectors();
}

// Direction from a camera position towards a point.
inline ZEVAPoint3D towards(ZEVAPoint3D const& from, ZEVAPoint3D const& to)
{
    return unit(difference(to, from));
}

// Records the navigator's camera events in the order they came.
class RecordingObserver : public ZEVACameraInteractorObserver
{
public:
    // Each event keeps the raw interactor pointer as the observer received it; the vector does not
    // own it.
    enum Kind { MOVED, RESET };
    struct Event
    {
        Kind kind;
        ZEVACameraInteractor* interactor;
    };

    void cameraMoved(ZEVACameraInteractor* interactor) override { events.push_back({ MOVED, interactor }); }
    void cameraReset(ZEVACameraInteractor* interactor) override { events.push_back({ RESET, interactor }); }

    std::vector<Event> events;
};

} // namespace CameraTest

#endif
