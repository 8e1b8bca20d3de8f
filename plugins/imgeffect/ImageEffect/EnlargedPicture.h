#pragma once

// A small picture (a gradient's grid, a coarse field of noise or of displacements) enlarged to width × height
// as the toolkit's resize enlarges it with linear or cubic interpolation, no boundary and no centring (the
// first and last samples stay at the corners), to the last bit, and handed out a row at a time: a pass over
// bands of rows lays or reads it without the enlarged picture ever being held whole or made on one thread.
// The toolkit's arithmetic is kept step by step: each row of the small picture is enlarged along x first and
// rounded to float, and the rows of the result are mixed from those along y, in double precision with the
// cubic's values held within the floats. A side of one sample is repeated; a side that shrinks is averaged,
// as the toolkit averages it, on the small picture when the enlarger is made.

#include "Media/Toolkit/ImageToolkit.h"

#include <array>
#include <cstddef>
#include <vector>

namespace NImage {

using NMedia::ToolkitImage;

class EnlargedPicture
{
public:
    enum class Interpolation { Linear, Cubic };

    // A picture of several slices is enlarged (and flattened) by the toolkit whole when it is made.
    EnlargedPicture(ToolkitImage small, int width, int height,
                    Interpolation interpolation = Interpolation::Linear);

    int channels() const { return m_small.spectrum(); }
    bool empty() const { return m_small.is_empty() || m_width <= 0 || m_height <= 0; }

    // The rows of the enlarged picture for one band, on one thread: fastest top to bottom, since it keeps
    // the rows of the small picture it enlarged along x last; any order gives the same rows.
    class Rows
    {
    public:
        explicit Rows(const EnlargedPicture& picture);
        // Makes row y the current one.
        void load(int y);
        // Channel c of the current row, width samples.
        const float* channel(int c) const
        {
            return m_current + std::size_t(c) * std::size_t(m_picture.m_width);
        }

    private:
        const float* alongX(unsigned row);

        const EnlargedPicture& m_picture;
        // Row r of the small picture enlarged along x sits in slot r modulo the slot count: the two (for the
        // cubic four) consecutive rows that one row of the result mixes never share a slot.
        int m_slotCount = 1;
        std::vector<float> m_slots;
        std::array<long long, 4> m_keys{{-1, -1, -1, -1}};
        std::vector<float> m_mixed;
        const float* m_current = nullptr;
    };

private:
    // How a side of the small picture becomes the side of the result.
    enum class Side { Kept, Repeated, Enlarged };
    // Where each enlarged position along a side reads the small one: the sample, and how far on to the next.
    struct Steps
    {
        Side side = Side::Kept;
        std::vector<unsigned> index;
        std::vector<double> fraction;
    };
    static Steps stepsOf(int from, int to);

    ToolkitImage m_small;
    int m_width = 0;
    int m_height = 0;
    Interpolation m_interpolation;
    Steps m_x;
    Steps m_y;
};

} // namespace NImage
