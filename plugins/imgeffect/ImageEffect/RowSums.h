#pragma once

// Sums of samples kept row by row and added up in the order of the rows, so that a mean taken over a
// picture in bands of rows is the same whatever the bands: a pass sets the sums of the rows it runs over,
// from any thread, each row once.

#include "ImageEffect/FramePlanes.h"

#include <vector>

namespace NImage {

class RowSums
{
public:
    // quantities sums for each of rows rows.
    RowSums(int rows, int quantities);

    // The sum of the values, in double precision, as the row's sum of that quantity.
    void set(int y, int quantity, const float* values, int count);
    // The sum of the YCbCr luma (lumaOf) of the row's colour (its planes 0 to 2) as the row's sum.
    void setLuma(int y, int quantity, const RowSpan& row);
    // A sum the pass found itself as the row's sum.
    void put(int y, int quantity, double sum);

    // The sums of every row added up in their order, and divided by the samples they count.
    double mean(int quantity, double samples) const;

private:
    int m_quantities;
    std::vector<double> m_sums;
};

} // namespace NImage
