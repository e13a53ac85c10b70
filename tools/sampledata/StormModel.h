#ifndef STORMMODEL_H
#define STORMMODEL_H

#include <cstdint>
#include <vector>

// A synthetic convective storm at one moment: cells that are born every 15 minutes upwind of the
// radar, grow, tilt and spread an anvil, drift with the wind and decay after two and a half hours.
// Positions are metres east (x) and north (y) of the radar and metres above the ground (h).
class StormModel
{
public:
    // Reflectivity below this is no echo.
    static constexpr double MIN_ECHO_DBZ = 5.0;
    static constexpr double NO_ECHO = -999.0;

    StormModel(std::int64_t epochSeconds, std::uint32_t seed);

    double reflectivityDbz(double x, double y, double h) const;
    // Doppler velocity towards (negative) or away from (positive) a radar at the origin, unfolded.
    double radialVelocity(double x, double y, double h, double radarHeight) const;
    double spectrumWidth(double dbz) const;
    // Marshall-Palmer rain rate, Z = 200 R^1.6.
    static double rainRate(double dbz);

    int cellCount() const { return static_cast<int>(_cells.size()); }

private:
    struct Cell
    {
        double x;
        double y;
        double life;     // 0 at birth and death, 1 at maturity
        double peakDbz;
        double radius;
        double top;
    };

    double cellCoreDbz(Cell const& cell, double x, double y, double h) const;
    double cellAnvilDbz(Cell const& cell, double x, double y, double h) const;
    static double windEast(double h);
    static double windNorth(double h);

    std::vector<Cell> _cells;
};

#endif
