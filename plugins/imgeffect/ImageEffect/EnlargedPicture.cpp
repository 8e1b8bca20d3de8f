/*
 * Enlarges a small picture one row at a time in two passes: along x into a few cached float rows,
 * then along y by mixing two or four of those. The constructor leaves flattening and shrinking to
 * the toolkit, then works out which sample and fraction each enlarged position reads. From then on
 * the picture is only read, while a Rows object holds its own cache, so each band can use one of
 * its own. The picture must outlive its Rows, load() must come before channel(), and the pointers
 * from channel() hold only until the next load().
 */
#include "ImageEffect/EnlargedPicture.h"

#include <algorithm>
#include <utility>

namespace NImage {

namespace {

// The toolkit's cubic blend of four samples at t past the second, in its order of operations and held
// within the floats.
inline float cubic(double val0, double val1, double val2, double val3, double t)
{
    // The blend can leave the range of its samples: 0, 1, 1, 0 at t = 0.5 gives 1.125. At t = 0 it
    // gives val1 and at t = 1 val2, so neighbouring stretches meet.
    const double vmin = double(cimg_library::cimg::type<float>::min());
    const double vmax = double(cimg_library::cimg::type<float>::max());
    const double val = val1 + 0.5f * (t * (-val0 + val2) + t * t * (2 * val0 - 5 * val1 + 4 * val2 - val3) +
                                      t * t * t * (-val0 + 3 * val1 - 3 * val2 + val3));
    return static_cast<float>(val < vmin ? vmin : val > vmax ? vmax : val);
}

inline float linear(float val1, float val2, double t)
{
    // t is a double, so the sum is made in double precision and rounded to float once.
    return static_cast<float>((1 - t) * val1 + t * val2);
}

} // namespace

EnlargedPicture::EnlargedPicture(ToolkitImage small, int width, int height, Interpolation interpolation)
    : m_small(std::move(small)), m_width(width), m_height(height), m_interpolation(interpolation)
{
    // An empty picture keeps its default steps and has no row to load.
    if (empty())
        return;
    const int code = interpolation == Interpolation::Cubic ? 5 : 3;
    if (m_small.depth() != 1)
        m_small.resize(width, height, 1, -100, code, 0, 0);
    // Shrinking averages rather than mixes; the toolkit does it, on a picture no larger than the small one
    // along the side it shrinks, in its own order: along x, then along y.
    const int fromWidth = m_small.width();
    const int fromHeight = m_small.height();
    if (fromWidth > width)
        m_small.resize(width, fromHeight, 1, -100, code, 0, 0);
    if (fromHeight > height)
        m_small.resize(width, height, 1, -100, code, 0, 0);
    // The sizes are read again after the shrinking, so neither side is larger than the result's.
    // The earlier fromWidth and fromHeight would send the indices past the last sample.
    m_x = stepsOf(m_small.width(), width);
    m_y = stepsOf(m_small.height(), height);
}

EnlargedPicture::Steps EnlargedPicture::stepsOf(int from, int to)
{
    Steps steps;
    if (from == to)
        return steps;
    if (from == 1) {
        steps.side = Side::Repeated;
        return steps;
    }
    // The toolkit walks the positions by adding the step, held at the last sample, and reads from the whole
    // part; the sums are repeated here as it makes them.
    steps.side = Side::Enlarged;
    steps.index.resize(std::size_t(to));
    steps.fraction.resize(std::size_t(to));
    // Here from is at least 2 and to is larger, so the divisor is never zero. From 3 samples to 5
    // the step is 0.5: the indices are 0, 0, 1, 1, 2 and the fractions 0, 0.5, 0, 0.5, 0.
    const double step = (from - 1.0) / (to - 1);
    double position = 0.0;
    for (std::size_t i = 0; i < std::size_t(to); ++i) {
        steps.index[i] = static_cast<unsigned>(position);
        steps.fraction[i] = position - static_cast<unsigned>(position);
        position = std::min(from - 1.0, position + step);
    }
    return steps;
}

EnlargedPicture::Rows::Rows(const EnlargedPicture& picture) : m_picture(picture)
{
    // A side that is kept or repeated needs one row at a time, so one slot does and nothing is
    // mixed.
    if (picture.m_y.side == Side::Enlarged)
        m_slotCount = picture.m_interpolation == Interpolation::Cubic ? 4 : 2;
    const std::size_t samples = std::size_t(std::max(0, picture.m_width)) * std::size_t(picture.channels());
    m_slots.resize(samples * std::size_t(m_slotCount));
    if (picture.m_y.side == Side::Enlarged)
        m_mixed.resize(samples);
}

const float* EnlargedPicture::Rows::alongX(unsigned row)
{
    const ToolkitImage& small = m_picture.m_small;
    const int width = m_picture.m_width;
    const std::size_t samples = std::size_t(width) * std::size_t(small.spectrum());
    const auto slot = std::size_t(row % unsigned(m_slotCount));
    float* const out = m_slots.data() + slot * samples;
    // A key names the row its slot holds; the initial -1 matches no row, so the first request
    // fills the slot.
    if (m_keys[slot] == static_cast<long long>(row))
        return out;
    m_keys[slot] = row;
    const Steps& steps = m_picture.m_x;
    const unsigned last = unsigned(small.width() - 1);
    const bool cubicX = m_picture.m_interpolation == Interpolation::Cubic;
    for (int c = 0; c < small.spectrum(); ++c) {
        const float* const in = small.data(0, int(row), 0, c);
        float* const target = out + std::size_t(c) * std::size_t(width);
        if (steps.side == Side::Kept) {
            std::copy(in, in + width, target);
            continue;
        }
        if (steps.side == Side::Repeated) {
            std::fill(target, target + width, in[0]);
            continue;
        }
        const unsigned* const index = steps.index.data();
        const double* const fraction = steps.fraction.data();
        for (int x = 0; x < width; ++x) {
            const unsigned i = index[x];
            const float val1 = in[i];
            if (!cubicX) {
                target[x] = linear(val1, i < last ? in[i + 1] : val1, fraction[x]);
                continue;
            }
            // Past either edge the nearest sample stands in. With last = 2 and i = 1, val3 repeats
            // in[2]; with i = 2, val2 and val3 both repeat in[2].
            const float val0 = i > 0 ? in[i - 1] : val1;
            const float val2 = i + 1 <= last ? in[i + 1] : val1;
            const float val3 = i + 1 < last ? in[i + 2] : val2;
            target[x] = cubic(val0, val1, val2, val3, fraction[x]);
        }
    }
    return out;
}

void EnlargedPicture::Rows::load(int y)
{
    const Steps& steps = m_picture.m_y;
    if (steps.side == Side::Kept) {
        m_current = alongX(unsigned(y));
        return;
    }
    if (steps.side == Side::Repeated) {
        // The single row is enlarged once; later loads find it in its slot.
        m_current = alongX(0);
        return;
    }
    const unsigned at = steps.index[std::size_t(y)];
    const double t = steps.fraction[std::size_t(y)];
    const unsigned last = unsigned(m_picture.m_small.height() - 1);
    const std::size_t samples = m_mixed.size();
    float* const out = m_mixed.data();
    const float* const row1 = alongX(at);
    if (m_picture.m_interpolation == Interpolation::Linear) {
        const float* const row2 = at < last ? alongX(at + 1) : row1;
        for (std::size_t i = 0; i < samples; ++i)
            out[i] = linear(row1[i], row2[i], t);
    } else {
        // For at = 5 rows 4 to 7 fill slots 0 to 3, so all four pointers stay good together.
        // Moving on to at = 6 enlarges only row 8, which replaces row 4 in slot 0.
        const float* const row0 = at > 0 ? alongX(at - 1) : row1;
        const float* const row2 = at + 1 <= last ? alongX(at + 1) : row1;
        const float* const row3 = at + 1 < last ? alongX(at + 2) : row2;
        for (std::size_t i = 0; i < samples; ++i)
            out[i] = cubic(row0[i], row1[i], row2[i], row3[i], t);
    }
    m_current = out;
}

} // namespace NImage
