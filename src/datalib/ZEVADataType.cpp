/*
 * Maps a radar product's raw type code to one row of a fixed quantity table and converts between
 * raw sample values and display values. Each row pairs a name, a unit, a raw range and a type code
 * with a to-display function and a to-raw function. A ZEVADataType holds only its row index and a
 * factor that those functions receive. The factor stays 1 except for the 8-bit width and velocity
 * rows, where computeNyquistFactor derives it from the radar parameters. Every row's minimum is 1,
 * so raw 0 sits below each range and reads as no data.
 */
#include "ZEVADataType.h"

#include "ZEVALog.h"

#include <QCoreApplication>

#include <climits>
#include <cmath>

namespace {

// Rounds half up to an unsigned raw value; values that cannot be represented saturate (NaN and
// anything at or below zero give 0, the no-data value).
unsigned int dtround(double v, double = 1.0)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, also lands
    // here and gives 0.
    if (!(v > 0.0))
        return 0;
    // Values from UINT_MAX up would overflow the cast below, so they stop at the largest raw
    // value.
    if (v >= static_cast<double>(UINT_MAX))
        return UINT_MAX;
    // Adding 0.5 before truncating rounds halves up: 2.5 gives 3 and 2.4 gives 2.
    return static_cast<unsigned int>(v + 0.5);
}

double toDisplayNone(unsigned int x, double)
{
    return x;
}

// Half-dBZ steps with 0 dBZ at raw 64: raw 1 gives -31.5 and raw 254 gives 95.
double toDisplayDbz8(unsigned int x, double)
{
    return (static_cast<double>(x) - 64.0) * 0.5;
}

unsigned int toRawDbz8(double v, double)
{
    // Inverse of the display formula: 10 dBZ gives 2*10+64 = 84.
    return dtround(2.0 * v + 64.0);
}

double toDisplayDbz16(unsigned int x, double)
{
    // Hundredths of a dBZ offset by 32768: raw 32768 is 0 and raw 65534 is 327.66.
    return (static_cast<double>(x) - 32768.0) / 100.0;
}

unsigned int toRawDbz16(double v, double)
{
    return dtround(100.0 * v + 32768.0);
}

double toDisplayWidth8(unsigned int x, double f)
{
    // Scales by the Nyquist factor in 256 steps: with factor 10, raw 128 gives 5.
    return x * f / 256.0;
}

unsigned int toRawWidth8(double v, double f)
{
    return dtround(v / f * 256.0);
}

double toDisplayWidth16(unsigned int x, double)
{
    return x / 100.0;
}

unsigned int toRawWidth16(double v, double)
{
    return dtround(100.0 * v);
}

// Rain rate in 1/10000 mm/h, plus one, as a 4-bit exponent and a 12-bit mantissa.
double toDisplayRainRate16(unsigned int x, double)
{
    unsigned int const exponent = x >> 12;
    unsigned int const mantissa = x & 0xfff;
    // Exponent 0 means the value is stored as is; otherwise the 12-bit mantissa gets its implicit
    // 13th bit back and is shifted left by exponent-1. Raw 5001 has exponent 1 and mantissa 905,
    // expands to 5001 and reads (5001-1)/10000 = 0.5 mm/h.
    double const expanded =
        exponent == 0 ? x : std::ldexp(static_cast<double>(mantissa | 0x1000), static_cast<int>(exponent) - 1);
    return (expanded - 1.0) / 10000.0;
}

unsigned int toRawRainRate16(double v, double)
{
    unsigned int r = dtround(10000.0 * v);
    // Values up to 0x1fff fit directly once the plus-one offset is added: 0.5 mm/h gives r = 5000
    // and raw 5001.
    if (r <= 0x1fff)
        return r + 1;
    unsigned int shifts = 0;
    // Larger values are halved until they fit in 13 bits; the shift count plus one goes into the
    // top four bits, above the low 12 bits of r.
    while (r > 0x1fff) {
        r >>= 1;
        ++shifts;
    }
    return ((r & 0xfff) | ((1 + shifts) << 12)) + 1;
}

// Velocities clamp into [1, upper].
unsigned int clampVelocity(double y, unsigned int upper)
{
    // Raw 0 is no data, so values below the range go to the lowest valid raw value, 1, rather than
    // becoming no data.
    if (y < 1.0)
        return 1;
    if (y > upper)
        return upper;
    return dtround(y);
}

double toDisplayVelocity8(unsigned int x, double f)
{
    // Raw 128 is zero, and raw 1 and 255 are minus and plus the factor: with factor 10, raw 255
    // gives 10.
    return (static_cast<double>(x) - 128.0) * f / 127.0;
}

unsigned int toRawVelocity8(double v, double f)
{
    // With factor 10, -12 gives -24.4 before clamping and so raw 1, while 12 gives 280.4 and so
    // raw 255.
    return clampVelocity(v / f * 127.0 + 128.0, 255);
}

double toDisplayVelocity16(unsigned int x, double)
{
    return (static_cast<double>(x) - 32768.0) / 100.0;
}

unsigned int toRawVelocity16(double v, double)
{
    return clampVelocity(100.0 * v + 32768.0, 65534);
}

// One quantity: translatable name, unit, valid raw range, the raw type code it answers to, and its
// two conversion functions.
struct QuantityRow
{
    char const* name;
    char const* unit;
    unsigned int rawMin;
    unsigned int rawMax;
    int rawType;
    double (*toDisplay)(unsigned int raw, double factor);
    unsigned int (*toRaw)(double value, double factor);
};

// Indices into QUANTITY_TABLE, whose rows must stay in this order.
enum Row { RowNone, RowDbz8, RowDbz16, RowWidth8, RowWidth16, RowRainRate16, RowVelocity8, RowVelocity16 };

QuantityRow const QUANTITY_TABLE[] = {
    { QT_TRANSLATE_NOOP("ZEVADataType", "Not available"), "NA", 1, 254, -1, toDisplayNone, dtround },
    { QT_TRANSLATE_NOOP("ZEVADataType", "Reflectivity"), "dBZ", 1, 254, 2, toDisplayDbz8, toRawDbz8 },
    { QT_TRANSLATE_NOOP("ZEVADataType", "Reflectivity"), "dBZ", 1, 65534, 9, toDisplayDbz16, toRawDbz16 },
    { QT_TRANSLATE_NOOP("ZEVADataType", "Spectrum width"), "m/s", 1, 254, 4, toDisplayWidth8, toRawWidth8 },
    { QT_TRANSLATE_NOOP("ZEVADataType", "Spectrum width"), "m/s", 1, 65534, 11, toDisplayWidth16, toRawWidth16 },
    { QT_TRANSLATE_NOOP("ZEVADataType", "Rainfall rate"), "mm/h", 1, 65534, 13, toDisplayRainRate16, toRawRainRate16 },
    { QT_TRANSLATE_NOOP("ZEVADataType", "Radial velocity"), "m/s", 1, 254, 3, toDisplayVelocity8, toRawVelocity8 },
    { QT_TRANSLATE_NOOP("ZEVADataType", "Radial velocity"), "m/s", 1, 65534, 10, toDisplayVelocity16, toRawVelocity16 },
};

int rowOfRawType(int rawType)
{
    // The search starts past RowNone, so any code not in the table, -1 included, falls back to
    // RowNone, which converts raw values one to one.
    for (int row = RowDbz8; row <= RowVelocity16; ++row)
        if (QUANTITY_TABLE[row].rawType == rawType)
            return row;
    return RowNone;
}

}

ZEVADataType::ZEVADataType(int rawType)
    : _row(rowOfRawType(rawType))
    , _factor(1.0)
{
}

ZEVADataType::ZEVADataType(int rawType, int prf, int multiPrfMode, int wavelength, int flag)
    : _row(rowOfRawType(rawType))
    , _factor(1.0)
{
    computeNyquistFactor(prf, multiPrfMode, wavelength, flag);
}

void ZEVADataType::computeNyquistFactor(int prf, int multiPrfMode, int wavelength, int flag)
{
    // Only the 8-bit width and velocity rows use the factor; every other row keeps 1, so radar
    // parameters do not affect equality for them.
    if (_row != RowWidth8 && _row != RowVelocity8) {
        _factor = 1.0;
        return;
    }
    // Example: wavelength 530 and prf 1000 give 13.25; for velocity, multi-PRF mode 2 triples that
    // to 39.75, and flag 2 then halves it to 19.875.
    double factor = static_cast<double>(wavelength) * prf / 40000.0;
    if (_row == RowVelocity8 && multiPrfMode >= 1 && multiPrfMode <= 3)
        factor *= multiPrfMode + 1;
    if (flag == 2)
        factor /= 2.0;
    // Zero or negative inputs give a factor of 0 or below, and the to-raw functions divide by the
    // factor, so such values fall back to 1 with a warning.
    if (!std::isfinite(factor) || factor <= 0.0) {
        ZEVALog::Instance()->logWarning(
            QString("ZEVADataType: invalid Nyquist factor %1 (prf=%2, wavelength=%3), using 1.0")
                .arg(factor)
                .arg(prf)
                .arg(wavelength));
        factor = 1.0;
    }
    _factor = factor;
}

QString ZEVADataType::getQuantityName() const
{
    return QCoreApplication::translate("ZEVADataType", QUANTITY_TABLE[_row].name);
}

QString ZEVADataType::getQuantityUnit() const
{
    return QString::fromLatin1(QUANTITY_TABLE[_row].unit);
}

int ZEVADataType::getRawType() const
{
    return QUANTITY_TABLE[_row].rawType;
}

unsigned int ZEVADataType::getMinAbsValue() const
{
    return QUANTITY_TABLE[_row].rawMin;
}

unsigned int ZEVADataType::getMaxAbsValue() const
{
    return QUANTITY_TABLE[_row].rawMax;
}

unsigned int ZEVADataType::getNoDataValue() const
{
    // Every row's minimum is 1, so this is always 0.
    return QUANTITY_TABLE[_row].rawMin - 1;
}

double ZEVADataType::getMinDisplayValue() const
{
    return absoluteToDisplayValue(getMinAbsValue());
}

double ZEVADataType::getMaxDisplayValue() const
{
    return absoluteToDisplayValue(getMaxAbsValue());
}

double ZEVADataType::absoluteToDisplayValue(unsigned int raw) const
{
    return QUANTITY_TABLE[_row].toDisplay(raw, _factor);
}

unsigned int ZEVADataType::displayToAbsoluteValue(double value) const
{
    // NaN stands for no data on the way in.
    if (std::isnan(value))
        return getNoDataValue();
    return QUANTITY_TABLE[_row].toRaw(value, _factor);
}

QString ZEVADataType::getDisplayStr(int raw) const
{
    // The int is reinterpreted as unsigned, so only 0 reads "NA". Other values show one decimal:
    // raw 84 of the 8-bit reflectivity row gives "10.0".
    unsigned int const value = static_cast<unsigned int>(raw);
    if (value == getNoDataValue())
        return QStringLiteral("NA");
    return QString::number(absoluteToDisplayValue(value), 'f', 1);
}

bool ZEVADataType::isVelocity() const
{
    return _row == RowVelocity8 || _row == RowVelocity16;
}

bool ZEVADataType::operator==(ZEVADataType const& other) const
{
    // Factors are compared exactly, so velocity types built from different radar parameters are
    // unequal.
    return _row == other._row && _factor == other._factor;
}

bool ZEVADataType::operator!=(ZEVADataType const& other) const
{
    return !(*this == other);
}
