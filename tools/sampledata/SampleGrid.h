#ifndef SAMPLEGRID_H
#define SAMPLEGRID_H

#include "SampleData.h"

// Builder of the grid of a sample product: points, spacing and radar position in one expression,
// on the defaults of SampleProduct or on a given product:
//
//   SampleData::SampleProduct volume = SampleGrid().points(20, 16, 3).spacingM(2000, 1500, 500).product();
//   SampleData::SampleProduct flat = SampleGrid(volume).points(21, 25, 1).radarAtCell(4, 16).product();
class SampleGrid
{
public:
    explicit SampleGrid(SampleData::SampleProduct const& base = SampleData::SampleProduct());

    // Grid points along x (east), y (north) and z (up).
    SampleGrid& points(int x, int y, int z);
    // Distance between neighbouring grid points along x, y and z, in metres.
    SampleGrid& spacingM(int x, int y, int z);
    // The radar's position in grid cells from the first grid point, e.g. 5.5 between the sixth and
    // the seventh.
    SampleGrid& radarAtCell(double x, double y);

    SampleData::SampleProduct const& product() const { return _product; }

private:
    SampleData::SampleProduct _product;
};

#endif
