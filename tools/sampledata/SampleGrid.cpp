/*
 * Each setter overwrites fields of a private SampleProduct copy and returns the builder, so calls
 * chain, later ones override earlier ones, and product() reads the result.
 */
#include "SampleGrid.h"

#include <cmath>

SampleGrid::SampleGrid(SampleData::SampleProduct const& base)
    : _product(base)
{
}

SampleGrid& SampleGrid::points(int x, int y, int z)
{
    _product.xPoints = x;
    _product.yPoints = y;
    _product.zPoints = z;
    return *this;
}

SampleGrid& SampleGrid::spacingM(int x, int y, int z)
{
    int const cmPerM = 100;
    // Metres become centimetres, e.g. 1500 m becomes 150000.
    _product.xSpacingCm = x * cmPerM;
    _product.ySpacingCm = y * cmPerM;
    _product.zSpacingCm = z * cmPerM;
    return *this;
}

SampleGrid& SampleGrid::radarAtCell(double x, double y)
{
    // The header counts the position in thousandths of a cell.
    _product.xRadar = static_cast<int>(std::lround(x * 1000.0));
    _product.yRadar = static_cast<int>(std::lround(y * 1000.0));
    return *this;
}
