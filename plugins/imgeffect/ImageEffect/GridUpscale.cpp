/*
 * Enlarges a small grid in two separate steps. The first, prepare, works out the positions and
 * interpolates each grid row to the full width; the second, row, blends two or four of those
 * widened rows into one result row. Sizes the two steps don't suit are resized whole by the
 * toolkit in prepare, and row then merely copies from that. In both cases prepare has to finish
 * before row is called, since row reads what prepare stored.
 */
#include "ImageEffect/GridUpscale.h"

#include "ImageEffect/EffectFrame.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace NImage {

namespace {

// Where each of n result samples falls on a grid side of size samples, as the toolkit's enlargement with a
// zero boundary steps along it: the position grows by (size − 1) / (n − 1) and stops at the last sample.
void positionsOf(int size, int n, std::vector<unsigned>& index, std::vector<double>& fraction)
{
    index.resize(static_cast<std::size_t>(n));
    fraction.resize(static_cast<std::size_t>(n));
    // For size 3 and n 5 the step is 2 / 4 = 0.5, giving positions 0, 0.5, 1, 1.5 and 2. n must be
    // above 1; the constructor sends here only sides where n > size >= 2.
    const double step = (size - 1.0) / (n - 1);
    double position = 0.0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        index[i] = static_cast<unsigned>(position);
        fraction[i] = position - static_cast<unsigned>(position);
        // Adding up the step rounds differently from i * step, so a direct product could change
        // the last bits. The limit keeps the rounding from carrying an index past the last sample.
        position = std::min(size - 1.0, position + step);
    }
}

// The toolkit's cubic blend of four samples at t past the second, in its order of operations and kept
// within the floats.
inline float cubic(double val0, double val1, double val2, double val3, double t)
{
    // The toolkit's min for floats is the most negative value, not the smallest positive one, so
    // negative results survive.
    const double vmin = double(cimg_library::cimg::type<float>::min());
    const double vmax = double(cimg_library::cimg::type<float>::max());
    // At t = 0 this is val1 and at t = 1 val2. Between them it can overshoot: 0, 1, 1, 0 at 0.5
    // gives 1.125.
    const double val = val1 + 0.5f * (t * (-val0 + val2) + t * t * (2 * val0 - 5 * val1 + 4 * val2 - val3) +
                                      t * t * t * (-val0 + 3 * val1 - 3 * val2 + val3));
    return static_cast<float>(val < vmin ? vmin : val > vmax ? vmax : val);
}

inline float linear(float val1, float val2, double alpha)
{
    return static_cast<float>((1 - alpha) * val1 + alpha * val2);
}

} // namespace

GridUpscale::GridUpscale(const ToolkitImage& grid, int width, int height, Interpolation interpolation)
    : m_grid(grid), m_width(width), m_height(height), m_interpolation(interpolation)
{
    // Both sides have to grow strictly for the two-step way; a 64 × 64 grid taken to 64 × 128 goes
    // through the toolkit.
    m_whole = grid.depth() != 1 || grid.width() < 2 || grid.height() < 2 || width <= grid.width() ||
              height <= grid.height();
}

bool GridUpscale::prepare(EffectFrame& frame)
{
    if (m_grid.is_empty() || m_width <= 0 || m_height <= 0)
        return true;
    if (m_whole) {
        // In the toolkit's numbering 5 is cubic and 3 linear interpolation; the zeros after it are
        // the boundary and the centring.
        m_enlarged = m_grid.get_resize(m_width, m_height, 1, m_grid.spectrum(),
                                       m_interpolation == Interpolation::Cubic ? 5 : 3, 0, 0.0f, 0.0f);
        return !frame.interrupted();
    }
    positionsOf(m_grid.width(), m_width, m_column, m_columnFraction);
    positionsOf(m_grid.height(), m_height, m_row, m_rowFraction);
    m_across.assign(static_cast<unsigned>(m_width), static_cast<unsigned>(m_grid.height()), 1,
                    static_cast<unsigned>(m_grid.spectrum()));
    const int rows = m_grid.height();
    // The band is scaled from picture rows to grid rows: 128 rows of a 1080-row picture over a
    // 30-row grid give 3. The 64-bit product can't overflow, and the minimum of 1 keeps the bands
    // from being empty.
    const int band = std::max(1, static_cast<int>(int64_t(frame.bandRows()) * rows / m_height));
    return frame.runBands(rows, band, [&](int first, int last, EffectFrame::BandPoll&) {
        for (int c = 0; c < m_grid.spectrum(); ++c)
            for (int y = first; y < last; ++y)
                acrossRow(c, y);
    });
}

void GridUpscale::acrossRow(int c, int y)
{
    const float* source = m_grid.data(0, y, 0, c);
    float* target = m_across.data(0, y, 0, c);
    const auto last = static_cast<unsigned>(m_grid.width() - 1);
    for (int x = 0; x < m_width; ++x) {
        const unsigned at = m_column[static_cast<std::size_t>(x)];
        const double t = m_columnFraction[static_cast<std::size_t>(x)];
        const float val1 = source[at];
        if (m_interpolation == Interpolation::Linear) {
            target[x] = linear(val1, at < last ? source[at + 1] : val1, t);
            continue;
        }
        // Neighbours beyond the grid are replaced by the nearest sample within it. The checks come
        // before the subtraction because at is unsigned, and 0 - 1 would wrap round.
        const float val0 = at > 0 ? source[at - 1] : val1;
        const float val2 = at + 1 <= last ? source[at + 1] : val1;
        const float val3 = at + 1 < last ? source[at + 2] : val2;
        target[x] = cubic(val0, val1, val2, val3, t);
    }
}

void GridUpscale::row(int c, int y, float* values) const
{
    // With an empty grid the values are left as the caller had them.
    if (m_grid.is_empty())
        return;
    if (m_whole) {
        std::copy(m_enlarged.data(0, y, 0, c), m_enlarged.data(0, y, 0, c) + m_width, values);
        return;
    }
    const unsigned at = m_row[static_cast<std::size_t>(y)];
    const double t = m_rowFraction[static_cast<std::size_t>(y)];
    const auto last = static_cast<unsigned>(m_grid.height() - 1);
    const float* row1 = m_across.data(0, at, 0, c);
    if (m_interpolation == Interpolation::Linear) {
        const float* row2 = at < last ? m_across.data(0, at + 1, 0, c) : row1;
        for (int x = 0; x < m_width; ++x)
            values[x] = linear(row1[x], row2[x], t);
        return;
    }
    // The rows are replaced at the top and bottom just as acrossRow replaces the columns at the
    // sides, so both axes treat the edges alike.
    const float* row0 = at > 0 ? m_across.data(0, at - 1, 0, c) : row1;
    const float* row2 = at + 1 <= last ? m_across.data(0, at + 1, 0, c) : row1;
    const float* row3 = at + 1 < last ? m_across.data(0, at + 2, 0, c) : row2;
    for (int x = 0; x < m_width; ++x)
        values[x] = cubic(row0[x], row1[x], row2[x], row3[x], t);
}

} // namespace NImage
