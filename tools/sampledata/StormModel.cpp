/*
 * Computes a deterministic storm field from a time and a seed. The constructor lists every cell
 * alive at that moment and fixes its position, size, height and life stage. The query methods then
 * read that fixed list. reflectivityDbz takes the strongest core or anvil echo over all cells.
 * radialVelocity adds height-dependent wind to cyclonic rotation around each cell and projects the
 * sum onto the line of sight. The same time and seed always give the same cells.
 */
#include "StormModel.h"

#include <algorithm>
#include <cmath>

namespace {

double const PI = 3.14159265358979;
// With 900-second births and a 9000-second life, at most ten cells are alive at once.
std::int64_t const SPAWN_INTERVAL_S = 900;
std::int64_t const LIFETIME_S = 9000;
double const STEERING_EAST = 11.0; // m/s
double const STEERING_NORTH = 5.0;
double const TILT = 0.4;           // downwind shift of a cell per metre of height
double const ANVIL_LENGTH = 35000.0;
double const ANVIL_WIDTH = 18000.0;

// Mixes the bits of x so that neighbouring keys give unrelated outputs.
std::uint64_t splitmix(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Uniform in [0, 1) from the cell number, the seed and a channel.
double uniform(std::int64_t cell, std::uint32_t seed, int channel)
{
    std::uint64_t const key = static_cast<std::uint64_t>(cell) * 0x100000001b3ull ^ (std::uint64_t(seed) << 20) ^ channel;
    // Keeps the top 53 bits and divides by 2^53, giving a double in [0, 1).
    return (splitmix(key) >> 11) * (1.0 / 9007199254740992.0);
}

// Rounds toward negative infinity, so epochs before the first spawn still select the right cell
// numbers.
double floorDiv(std::int64_t a, std::int64_t b)
{
    return std::floor(static_cast<double>(a) / b);
}

}

StormModel::StormModel(std::int64_t epochSeconds, std::uint32_t seed)
{
    // Cell n is born at n * 900 s. For an epoch of 10000, first = floor(1000/900) + 1 = 2 and last
    // = 11, so ten cells have ages from 8200 s down to 100 s.
    std::int64_t const first = static_cast<std::int64_t>(floorDiv(epochSeconds - LIFETIME_S, SPAWN_INTERVAL_S)) + 1;
    std::int64_t const last = static_cast<std::int64_t>(floorDiv(epochSeconds, SPAWN_INTERVAL_S));
    for (std::int64_t n = first; n <= last; ++n) {
        double const age = static_cast<double>(epochSeconds - n * SPAWN_INTERVAL_S);
        // Ages of exactly 0 or 9000 are skipped; their life would be 0.
        if (age <= 0.0 || age >= LIFETIME_S)
            continue;
        Cell cell;
        // Births fall 30 to 110 km west of the radar; each cell then drifts 11 m/s east and 5 m/s
        // north, up to 99 km and 45 km over its life.
        cell.x = -110000.0 + 80000.0 * uniform(n, seed, 0) + STEERING_EAST * age;
        cell.y = -80000.0 + 140000.0 * uniform(n, seed, 1) + STEERING_NORTH * age;
        cell.life = std::sin(PI * age / LIFETIME_S);
        cell.peakDbz = 45.0 + 15.0 * uniform(n, seed, 2);
        cell.radius = 8000.0 + 10000.0 * uniform(n, seed, 3);
        cell.top = 9000.0 + 4000.0 * uniform(n, seed, 4);
        _cells.push_back(cell);
    }
}

double StormModel::cellCoreDbz(Cell const& cell, double x, double y, double h) const
{
    // The top rises from half its full height at birth to the full height at maturity.
    double const top = cell.top * (0.5 + 0.5 * cell.life);
    if (h > top)
        return NO_ECHO;
    double const speed = std::hypot(STEERING_EAST, STEERING_NORTH);
    // The core leans downwind by 0.4 m per metre of height; at h = 5000 it is shifted 2000 m along
    // the steering direction.
    double const cx = cell.x + TILT * h * STEERING_EAST / speed;
    double const cy = cell.y + TILT * h * STEERING_NORTH / speed;
    double const radius = cell.radius * (0.35 + 0.65 * cell.life);
    double const d2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (radius * radius);
    double const peak = 15.0 + (cell.peakDbz - 15.0) * cell.life;
    double const lowLevels = 2500.0;
    // Full strength up to 2500 m, then a linear fall to 0.45 of the peak at the top; the max keeps
    // the divisor at least 1 m.
    double const profile = h <= lowLevels ? 1.0 : 1.0 - 0.55 * (h - lowLevels) / std::max(1.0, top - lowLevels);
    // Drops 30 dBZ at the scaled radius: a mature 60 dBZ cell reads 60 at its axis and 30 at d2 =
    // 1.
    return peak * profile - 30.0 * d2;
}

double StormModel::cellAnvilDbz(Cell const& cell, double x, double y, double h) const
{
    // Only cells at least 0.4 into their life carry an anvil, which also keeps the along and
    // across divisors away from zero.
    if (cell.life < 0.4)
        return NO_ECHO;
    double const top = cell.top * (0.5 + 0.5 * cell.life) + 1000.0;
    // The anvil layer runs from 0.65 of the storm top up to 1000 m above it.
    double const base = 0.65 * (top - 1000.0);
    if (h < base || h > top)
        return NO_ECHO;
    double const speed = std::hypot(STEERING_EAST, STEERING_NORTH);
    double const ex = STEERING_EAST / speed;
    double const ey = STEERING_NORTH / speed;
    double const offset = 20000.0 * cell.life + TILT * h;
    double const dx = x - (cell.x + offset * ex);
    double const dy = y - (cell.y + offset * ey);
    // Along and across distances are scaled by an ellipse that grows with life, 35 km by 18 km at
    // maturity.
    double const along = (dx * ex + dy * ey) / (ANVIL_LENGTH * cell.life);
    double const across = (-dx * ey + dy * ex) / (ANVIL_WIDTH * cell.life);
    double const middle = 0.5 * (base + top);
    double const vertical = 1.0 - std::fabs(h - middle) / (0.5 * (top - base));
    // The sqrt of the vertical weight gives the greatest strength at mid-layer and zero at the
    // layer's base and top.
    return (12.0 + 14.0 * cell.life) * std::sqrt(vertical) - 15.0 * (along * along + across * across);
}

double StormModel::reflectivityDbz(double x, double y, double h) const
{
    double best = NO_ECHO;
    for (Cell const& cell : _cells)
        best = std::max(best, std::max(cellCoreDbz(cell, x, y, h), cellAnvilDbz(cell, x, y, h)));
    if (best < MIN_ECHO_DBZ)
        return NO_ECHO;
    // A little texture so that surfaces are not perfectly smooth.
    return best + 1.5 * std::sin(x / 7000.0 + 0.3 * h / 1000.0) * std::sin(y / 9000.0);
}

double StormModel::windEast(double h)
{
    // Wind speeds up with height: 8 m/s east at the ground, 9.5 m/s at 1000 m.
    return 8.0 + 1.5 * h / 1000.0;
}

double StormModel::windNorth(double h)
{
    return 4.0 + 0.5 * h / 1000.0;
}

double StormModel::radialVelocity(double x, double y, double h, double radarHeight) const
{
    double const dz = h - radarHeight;
    double const range = std::sqrt(x * x + y * y + dz * dz);
    // A point at the radar itself has no line of sight, so it returns 0 instead of dividing by
    // zero.
    if (range < 1.0)
        return 0.0;
    double u = windEast(h);
    double v = windNorth(h);
    // Mature cells rotate cyclonically around their core.
    for (Cell const& cell : _cells) {
        double const rx = x - cell.x;
        double const ry = y - cell.y;
        double const d = std::hypot(rx, ry) / cell.radius;
        if (d < 1e-6 || d > 4.0)
            continue;
        // Tangential speed d * exp(1 - d^2) peaks at d = 1, at 12 * life m/s. Points closer than
        // 1e-6 radii are skipped to avoid dividing by zero, and points beyond 4 radii are skipped
        // because the term is negligible there.
        double const tangential = 12.0 * cell.life * d * std::exp(1.0 - d * d);
        double const r = std::hypot(rx, ry);
        // Adding (-ry, rx) turns the rotation counter-clockwise around the cell.
        u += -tangential * ry / r;
        v += tangential * rx / r;
    }
    // Only the horizontal wind is projected on the full slant range, so the value shrinks at high
    // elevation angles.
    return (u * x + v * y) / range;
}

double StormModel::spectrumWidth(double dbz) const
{
    // Linear from 1 at 0 dBZ or below to 6 at 60 dBZ or above; 30 dBZ gives 3.5.
    return 1.0 + 5.0 * std::clamp(dbz / 60.0, 0.0, 1.0);
}

double StormModel::rainRate(double dbz)
{
    // Converts dBZ to Z and solves for R: 40 dBZ gives Z = 10000, and (10000 / 200)^(1/1.6) is
    // about 11.5 mm/h.
    return std::pow(std::pow(10.0, dbz / 10.0) / 200.0, 1.0 / 1.6);
}
