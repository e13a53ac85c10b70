/*
 * Tests how ZEVADataType picks its row from a raw code and converts raw values to display values
 * and back. It also covers rounding, clamping and saturation, the rain-rate encoding, display
 * strings, the Nyquist factor computed from header fields, display ranges and equality. Most
 * checks are parameterized tests over case tables, with single tests for the edge cases.
 */
#include "ZEVADataType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct RowCase
{
    // The code given to the constructor, which may be unknown or negative.
    int rawType;
    char const* name;
    char const* unit;
    // The raw type the row reports: the code itself for a known row, -1 for the unknown row.
    int tableRawType;
    unsigned int rawMax;
};

class DataTypeRowTest : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(DataTypeRowTest, RawTypeSelectsRow)
{
    // With the one-argument constructor every row has raw range 1 to rawMax, 0 as no-data shown as
    // "NA", and factor 1.
    RowCase const c = GetParam();
    ZEVADataType const type(c.rawType);
    EXPECT_EQ(type.getQuantityName(), QString(c.name));
    EXPECT_EQ(type.getQuantityUnit(), QString(c.unit));
    EXPECT_EQ(type.getRawType(), c.tableRawType);
    EXPECT_EQ(type.getMinAbsValue(), 1u);
    EXPECT_EQ(type.getMaxAbsValue(), c.rawMax);
    EXPECT_EQ(type.getNoDataValue(), 0u);
    EXPECT_EQ(type.getDisplayStr(0), QString("NA"));
    EXPECT_EQ(type.getFactor(), 1.0);
    // Only the two radial velocity rows report velocity.
    EXPECT_EQ(type.isVelocity(), QString(c.name) == "Radial velocity");
}

INSTANTIATE_TEST_SUITE_P(AllCodes, DataTypeRowTest,
    ::testing::Values(RowCase{ 2, "Reflectivity", "dBZ", 2, 254 },
                      RowCase{ 9, "Reflectivity", "dBZ", 9, 65534 },
                      RowCase{ 4, "Spectrum width", "m/s", 4, 254 },
                      RowCase{ 11, "Spectrum width", "m/s", 11, 65534 },
                      RowCase{ 13, "Rainfall rate", "mm/h", 13, 65534 },
                      RowCase{ 3, "Radial velocity", "m/s", 3, 254 },
                      RowCase{ 10, "Radial velocity", "m/s", 10, 65534 },
                      RowCase{ 12, "Not available", "NA", -1, 254 },
                      RowCase{ 5, "Not available", "NA", -1, 254 },
                      RowCase{ 1, "Not available", "NA", -1, 254 },
                      RowCase{ 14, "Not available", "NA", -1, 254 },
                      RowCase{ -7, "Not available", "NA", -1, 254 }));

struct ConversionCase
{
    int rawType;
    double factor; // used for the 8-bit width and velocity rows through prf * wavelength / 40000
    unsigned int raw;
    double display;
};

// The factor is turned into a prf of factor times 100, rounded; for example 8.0 gives prf 800 and,
// with wavelength 400, a factor of 8.0. Multi-PRF mode and flag are 0.
ZEVADataType typeWithFactor(int rawType, double factor)
{
    // wavelength 400 (4 cm) makes the Nyquist factor prf / 100.
    return ZEVADataType(rawType, static_cast<int>(std::lround(factor * 100.0)), 0, 400, 0);
}

class DataTypeConversionTest : public ::testing::TestWithParam<ConversionCase>
{
};

TEST_P(DataTypeConversionTest, RawAndDisplayConvertBothWays)
{
    ConversionCase const c = GetParam();
    ZEVADataType const type = typeWithFactor(c.rawType, c.factor);
    // Display values are checked within 1e-9, while the way back to raw must be exact.
    EXPECT_NEAR(type.absoluteToDisplayValue(c.raw), c.display, 1e-9);
    EXPECT_EQ(type.displayToAbsoluteValue(c.display), c.raw);
}

INSTANTIATE_TEST_SUITE_P(Rows, DataTypeConversionTest,
    ::testing::Values(ConversionCase{ 0, 1.0, 17, 17.0 },
                      ConversionCase{ 2, 1.0, 64, 0.0 },
                      ConversionCase{ 2, 1.0, 1, -31.5 },
                      ConversionCase{ 2, 1.0, 254, 95.0 },
                      ConversionCase{ 2, 1.0, 65, 0.5 },
                      ConversionCase{ 9, 1.0, 32768, 0.0 },
                      ConversionCase{ 9, 1.0, 38768, 60.0 },
                      ConversionCase{ 9, 1.0, 1, -327.67 },
                      ConversionCase{ 4, 8.0, 128, 4.0 },
                      ConversionCase{ 4, 8.0, 254, 7.9375 },
                      ConversionCase{ 11, 1.0, 250, 2.5 },
                      ConversionCase{ 3, 10.0, 128, 0.0 },
                      ConversionCase{ 3, 10.0, 1, -10.0 },
                      ConversionCase{ 3, 10.0, 254, 10.0 * 126.0 / 127.0 },
                      ConversionCase{ 10, 1.0, 32768, 0.0 },
                      ConversionCase{ 10, 1.0, 33768, 10.0 },
                      ConversionCase{ 10, 1.0, 1, -327.67 },
                      ConversionCase{ 13, 1.0, 1, 0.0 },
                      ConversionCase{ 13, 1.0, 2, 0.0001 },
                      ConversionCase{ 13, 1.0, 0x1fff, (0x1fff - 1) / 10000.0 }));

// 0.24 dBZ gives raw 64.48, which rounds to 64, and 0.25 gives 64.5, which rounds to 65. 200 dBZ
// gives 464, above the 8-bit maximum, and row 11 at 1000 gives 100000, beyond 16 bits.
TEST(DataTypeTest, RoundingIsHalfUpWithoutUpperClamp)
{
    ZEVADataType const dbz(2);
    EXPECT_EQ(dbz.displayToAbsoluteValue(0.24), 64u);
    EXPECT_EQ(dbz.displayToAbsoluteValue(0.25), 65u);
    EXPECT_EQ(dbz.displayToAbsoluteValue(200.0), 464u);
    EXPECT_EQ(ZEVADataType(11).displayToAbsoluteValue(1000.0), 100000u);
}

// With factor 10, raw 255 shows as (255 - 128) * 10 / 127 = 10. Values at or above 10 go to 255
// and values below -10 go to 1. The 16-bit row clamps to 1 and 65534.
TEST(DataTypeTest, VelocityDisplayToRawClampsToLimits)
{
    ZEVADataType const v8 = typeWithFactor(3, 10.0);
    EXPECT_DOUBLE_EQ(v8.absoluteToDisplayValue(255), 10.0);
    EXPECT_EQ(v8.displayToAbsoluteValue(12.0), 255u);
    EXPECT_EQ(v8.displayToAbsoluteValue(-12.0), 1u);
    EXPECT_EQ(v8.displayToAbsoluteValue(10.0), 255u);
    EXPECT_EQ(v8.displayToAbsoluteValue(std::numeric_limits<double>::infinity()), 255u);
    EXPECT_EQ(v8.displayToAbsoluteValue(-std::numeric_limits<double>::infinity()), 1u);

    ZEVADataType const v16(10);
    EXPECT_EQ(v16.displayToAbsoluteValue(400.0), 65534u);
    EXPECT_EQ(v16.displayToAbsoluteValue(-400.0), 1u);
}

TEST(DataTypeTest, UnrepresentableDisplayValuesSaturateWithoutFailing)
{
    double const inf = std::numeric_limits<double>::infinity();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    for (int rawType : { -1, 2, 3, 4, 9, 10, 11, 13 }) {
        ZEVADataType const type = typeWithFactor(rawType, 10.0);
        SCOPED_TRACE(rawType);
        // NaN goes to 0, the no-data value, for every row.
        EXPECT_EQ(type.displayToAbsoluteValue(nan), 0u);
        EXPECT_LE(type.displayToAbsoluteValue(-inf), 1u);
        EXPECT_LE(type.displayToAbsoluteValue(-1e300), 1u);
        EXPECT_GE(type.displayToAbsoluteValue(inf), type.getMaxAbsValue());
        EXPECT_GE(type.displayToAbsoluteValue(1e300), type.getMaxAbsValue());
    }
    // -40 dBZ gives -80 + 64 < 0, which ends at 0. A negative rain rate ends at 1.
    EXPECT_EQ(ZEVADataType(2).displayToAbsoluteValue(-40.0), 0u);
    EXPECT_EQ(ZEVADataType(13).displayToAbsoluteValue(-5.0), 1u);
}

TEST(DataTypeTest, RainRateUsesExponentAndMantissa)
{
    ZEVADataType const rain(13);
    // Below 0x2000 the raw value is used directly: 0x1000 gives (0x1000 - 1) / 10000. Above it,
    // 0x2001 gives (0x2002 - 1) / 10000.
    EXPECT_DOUBLE_EQ(rain.absoluteToDisplayValue(0x1000), (0x1000 - 1) / 10000.0);
    EXPECT_DOUBLE_EQ(rain.absoluteToDisplayValue(0x2001), (0x2002 - 1) / 10000.0);
    EXPECT_DOUBLE_EQ(rain.absoluteToDisplayValue(0xffff), ((0x1fffu << 14) - 1) / 10000.0);

    // 0x2000 needs one shift: mantissa 0, exponent 2.
    EXPECT_EQ(rain.displayToAbsoluteValue(0x2000 / 10000.0), 0x2001u);
    // Larger rates keep about 12 bits of precision on the way back.
    for (double rate : { 1.0, 2.5, 10.0, 55.5, 100.0, 250.0, 1000.0 }) {
        double const back = rain.absoluteToDisplayValue(rain.displayToAbsoluteValue(rate));
        // The tolerance rate / 2048 allows the loss of precision from the encoding.
        EXPECT_NEAR(back, rate, rate / 2048.0) << rate;
    }
}

TEST(DataTypeTest, DisplayStringHasOneDecimal)
{
    // Raw 65 shows as "0.5" and raw 1 as "-31.5", each with one decimal.
    EXPECT_EQ(ZEVADataType(2).getDisplayStr(65), QString("0.5"));
    EXPECT_EQ(ZEVADataType(2).getDisplayStr(1), QString("-31.5"));
    EXPECT_EQ(ZEVADataType(9).getDisplayStr(38768), QString("60.0"));
    EXPECT_EQ(ZEVADataType(13).getDisplayStr(0), QString("NA"));
}

struct NyquistCase
{
    int rawType;
    int prf;
    int multiPrfMode;
    int wavelength;
    int flag;
    double factor;
};

class DataTypeNyquistTest : public ::testing::TestWithParam<NyquistCase>
{
};

TEST_P(DataTypeNyquistTest, FactorFollowsHeaderInputs)
{
    NyquistCase const c = GetParam();
    // The constructor and computeNyquistFactor on a plain type must give equal objects.
    ZEVADataType const type(c.rawType, c.prf, c.multiPrfMode, c.wavelength, c.flag);
    EXPECT_DOUBLE_EQ(type.getFactor(), c.factor);
    ZEVADataType recomputed(c.rawType);
    recomputed.computeNyquistFactor(c.prf, c.multiPrfMode, c.wavelength, c.flag);
    EXPECT_EQ(recomputed, type);
}

INSTANTIATE_TEST_SUITE_P(Inputs, DataTypeNyquistTest,
    ::testing::Values(NyquistCase{ 3, 1000, 0, 532, 0, 13.3 },
                      NyquistCase{ 3, 1000, 1, 532, 0, 26.6 },
                      NyquistCase{ 3, 1000, 2, 532, 0, 39.9 },
                      NyquistCase{ 3, 1000, 3, 532, 0, 53.2 },
                      NyquistCase{ 3, 1000, 4, 532, 0, 13.3 },
                      NyquistCase{ 3, 1000, 1, 532, 2, 13.3 },
                      NyquistCase{ 4, 1000, 3, 532, 0, 13.3 },
                      NyquistCase{ 4, 1000, 0, 532, 2, 6.65 },
                      NyquistCase{ 2, 1000, 1, 532, 2, 1.0 },
                      NyquistCase{ 10, 1000, 1, 532, 0, 1.0 },
                      NyquistCase{ 11, 1000, 1, 532, 0, 1.0 },
                      // Missing or nonsensical header fields must not give a zero or negative factor.
                      NyquistCase{ 3, 0, 0, 0, 0, 1.0 },
                      NyquistCase{ 3, 1000, 0, 0, 2, 1.0 },
                      NyquistCase{ 4, 0, 0, 532, 0, 1.0 },
                      NyquistCase{ 3, -1000, 0, 532, 0, 1.0 }));

TEST(DataTypeTest, ZeroNyquistInputsStillConvertFinitely)
{
    ZEVADataType const v8(3, 0, 0, 0, 0);
    // The factor falls back to 1, so raw 1 gives (1 - 128) / 127 = -1 and 0 maps back to 128.
    EXPECT_DOUBLE_EQ(v8.absoluteToDisplayValue(1), -1.0);
    EXPECT_EQ(v8.displayToAbsoluteValue(0.0), 128u);
    ZEVADataType const w8(4, 0, 0, 0, 0);
    // With factor 1, 0.5 times 256 gives 128.
    EXPECT_EQ(w8.displayToAbsoluteValue(0.5), 128u);
}

TEST(DataTypeTest, DisplayRangeOfRows)
{
    ZEVADataType const v8 = typeWithFactor(3, 10.0);
    // The range runs from raw 1 to raw 254. For velocity with factor 10 that is -10 to 10 * 126 /
    // 127, and row 9's top is (65534 - 32768) / 100 = 327.66.
    EXPECT_DOUBLE_EQ(v8.getMinDisplayValue(), -10.0);
    EXPECT_DOUBLE_EQ(v8.getMaxDisplayValue(), 10.0 * 126.0 / 127.0);
    EXPECT_DOUBLE_EQ(ZEVADataType(2).getMinDisplayValue(), -31.5);
    EXPECT_DOUBLE_EQ(ZEVADataType(2).getMaxDisplayValue(), 95.0);
    EXPECT_DOUBLE_EQ(ZEVADataType(9).getMaxDisplayValue(), 327.66);
}

TEST(DataTypeTest, EqualityComparesRowAndFactor)
{
    EXPECT_EQ(ZEVADataType(2), ZEVADataType(2));
    EXPECT_NE(ZEVADataType(2), ZEVADataType(9));
    // Codes 12 and 5 both fall into the unknown row, so they compare equal.
    EXPECT_EQ(ZEVADataType(12), ZEVADataType(5));
    // Same row but factors 10 and 12, so not equal.
    EXPECT_NE(typeWithFactor(3, 10.0), typeWithFactor(3, 12.0));
    EXPECT_FALSE(typeWithFactor(3, 10.0) != typeWithFactor(3, 10.0));
}

}
