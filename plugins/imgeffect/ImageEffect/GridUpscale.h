#pragma once

// A coarse grid of values (a displacement field, a grain) enlarged to the frame's sides row by row, as the
// toolkit's resize with its linear or cubic interpolation, zero boundary and no centring enlarges it, to the
// last bit: the grid is first enlarged along its rows, in bands, and each row of the result is then made on
// demand from the four (or two) rows of that about it, so that the enlarged field never has to be held
// whole. The positions of the rows are accumulated once, serially, as the toolkit accumulates them.

#include "Media/ImageToolkit.h"

#include <vector>

namespace NImage {

using NMedia::ToolkitImage;

class EffectFrame;

class GridUpscale
{
public:
    enum class Interpolation { Linear, Cubic };

    // The grid (of one slice, a channel a plane) enlarged to width × height; it must outlive this.
    GridUpscale(const ToolkitImage& grid, int width, int height, Interpolation interpolation);

    // The enlargement along the rows, in bands on the frame; false when interrupted.
    bool prepare(EffectFrame& frame);
    // Row y of plane c of the enlarged grid, into width values; any thread, after prepare.
    void row(int c, int y, float* values) const;

private:
    void acrossRow(int c, int y);

    const ToolkitImage& m_grid;
    int m_width;
    int m_height;
    Interpolation m_interpolation;
    // A grid that is not enlarged along both sides or is too narrow for the interpolation goes through
    // the toolkit whole.
    bool m_whole = false;
    ToolkitImage m_enlarged;
    // The grid's rows enlarged along the rows: width × the grid's height.
    ToolkitImage m_across;
    // For each column of the result, the grid's column left of it and how far on; for each row, the same.
    std::vector<unsigned> m_column;
    std::vector<double> m_columnFraction;
    std::vector<unsigned> m_row;
    std::vector<double> m_rowFraction;
};

} // namespace NImage
