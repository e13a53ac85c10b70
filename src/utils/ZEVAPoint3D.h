#ifndef ZEVAPOINT3D_H
#define ZEVAPOINT3D_H

// A point or direction in metres: x east, y north, z up.
struct ZEVAPoint3D
{
    constexpr ZEVAPoint3D()
        : x(0.0)
        , y(0.0)
        , z(0.0)
    {
    }

    constexpr ZEVAPoint3D(double px, double py, double pz)
        : x(px)
        , y(py)
        , z(pz)
    {
    }

    double x;
    double y;
    double z;
};

#endif
