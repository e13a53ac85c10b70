#ifndef ZEVADATATYPE_H
#define ZEVADATATYPE_H

#include <QString>

// The radar quantity of a product: which row of the quantity table its samples follow, and the
// Nyquist velocity used by the 8-bit spectrum width and radial velocity rows. Raw value 0 is no data.
class ZEVADataType
{
public:
    explicit ZEVADataType(int rawType = -1);
    ZEVADataType(int rawType, int prf, int multiPrfMode, int wavelength, int flag);

    void computeNyquistFactor(int prf, int multiPrfMode, int wavelength, int flag);

    QString getQuantityName() const;
    QString getQuantityUnit() const;
    int getRawType() const;
    double getFactor() const { return _factor; }

    unsigned int getMinAbsValue() const;
    unsigned int getMaxAbsValue() const;
    unsigned int getNoDataValue() const;
    double getMinDisplayValue() const;
    double getMaxDisplayValue() const;

    double absoluteToDisplayValue(unsigned int raw) const;
    unsigned int displayToAbsoluteValue(double value) const;
    QString getDisplayStr(int raw) const;
    // Radial velocity: signed values around the middle of the raw range, with no data (raw 0) just
    // below the strongest flow towards the radar, so that data must never be blended with no data.
    bool isVelocity() const;

    bool operator==(ZEVADataType const& other) const;
    bool operator!=(ZEVADataType const& other) const;

private:
    int _row;
    double _factor;
};

#endif
