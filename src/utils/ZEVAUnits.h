#ifndef ZEVAUNITS_H
#define ZEVAUNITS_H

// Conversion factors shared by settings, data and scene.
class ZEVAUnits
{
public:
    static constexpr double FEET_PER_METRE = 3.2808399;
    static constexpr double KM_PER_NAUTICAL_MILE = 1.853184;
    // Product headers keep grid spacings in centimetres and grid positions in thousandths.
    static constexpr double METRES_PER_CENTIMETRE = 0.01;
    static constexpr double PER_MILLE = 0.001;
    static constexpr double PERCENT = 0.01;
    static constexpr double METRES_PER_KM = 1000.0;
};

#endif
