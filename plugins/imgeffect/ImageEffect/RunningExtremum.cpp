#include "ImageEffect/RunningExtremum.h"

#include <algorithm>
#include <cstddef>

namespace NImage {

namespace {

// Up to this side the window's shifted runs are compared in turn; beyond it the block extrema cost less.
constexpr int ShortWindow = 8;

struct Smaller
{
    float operator()(float a, float b) const { return b < a ? b : a; }
};

struct Larger
{
    float operator()(float a, float b) const { return b > a ? b : a; }
};

} // namespace

RunningExtremum::RunningExtremum(int side, bool smallest, Ends ends)
    : m_side(std::max(1, side)), m_smallest(smallest), m_ends(ends)
{
    // The largest value's window is the smallest's mirrored, as dilation mirrors its box.
    m_before = smallest ? m_side - m_side / 2 - 1 : m_side / 2;
}

bool RunningExtremum::takesWholeLine(int count) const
{
    // The toolkit reads the first window's forward reach ahead before it writes, and fills the line with
    // what it found when that read reaches the last sample but one.
    return m_ends == Ends::AsToolkit && m_side - 1 - m_before >= count - 2;
}

void RunningExtremum::alongRow(float* values, int count)
{
    if (m_smallest)
        alongRowWith(values, count, Smaller());
    else
        alongRowWith(values, count, Larger());
}

void RunningExtremum::downColumns(float* const* rows, int count, int width)
{
    if (m_smallest)
        downColumnsWith(rows, count, width, Smaller());
    else
        downColumnsWith(rows, count, width, Larger());
}

template <class Pick> void RunningExtremum::alongRowWith(float* values, int count, Pick pick)
{
    if (m_side < 2 || count <= 0)
        return;
    if (takesWholeLine(count)) {
        float extremum = values[0];
        for (int x = 1; x < count; ++x)
            extremum = pick(extremum, values[x]);
        std::fill(values, values + count, extremum);
        return;
    }
    // The row with its end samples repeated over the window's reach: a window cut at the ends holds
    // those samples already, so the repeats change no extremum.
    const int side = m_side;
    const std::size_t padded = static_cast<std::size_t>(count + side - 1);
    m_padded.resize(padded);
    float* const in = m_padded.data();
    for (std::size_t p = 0; p < padded; ++p)
        in[p] = values[std::min(count - 1, std::max(0, static_cast<int>(p) - m_before))];
    if (side <= ShortWindow) {
        std::copy(in, in + count, values);
        for (int j = 1; j < side; ++j) {
            const float* const shifted = in + j;
            for (int x = 0; x < count; ++x)
                values[x] = pick(values[x], shifted[x]);
        }
        return;
    }
    m_forward.resize(padded);
    m_backward.resize(padded);
    float* const forward = m_forward.data();
    float* const backward = m_backward.data();
    for (std::size_t p = 0; p < padded; ++p)
        forward[p] = p % std::size_t(side) == 0 ? in[p] : pick(forward[p - 1], in[p]);
    for (std::size_t p = padded; p-- > 0;)
        backward[p] = p % std::size_t(side) == std::size_t(side - 1) || p + 1 == padded
                          ? in[p]
                          : pick(backward[p + 1], in[p]);
    for (int x = 0; x < count; ++x)
        values[x] = pick(backward[x], forward[x + side - 1]);
}

template <class Pick>
void RunningExtremum::downColumnsWith(float* const* rows, int count, int width, Pick pick)
{
    if (m_side < 2 || count <= 0 || width <= 0)
        return;
    const std::size_t w = static_cast<std::size_t>(width);
    if (takesWholeLine(count)) {
        m_forward.assign(rows[0], rows[0] + width);
        float* const extrema = m_forward.data();
        for (int y = 1; y < count; ++y)
            for (int x = 0; x < width; ++x)
                extrema[x] = pick(extrema[x], rows[y][x]);
        for (int y = 0; y < count; ++y)
            std::copy(extrema, extrema + width, rows[y]);
        return;
    }
    const int side = m_side;
    const int padded = count + side - 1;
    const auto rowOf = [&](int p) -> const float* {
        return rows[std::min(count - 1, std::max(0, p - m_before))];
    };
    if (side <= ShortWindow) {
        // Every output row reads rows that others overwrite, so the results wait apart until all are known.
        m_forward.resize(w * std::size_t(count));
        for (int y = 0; y < count; ++y) {
            float* const out = m_forward.data() + w * std::size_t(y);
            std::copy(rowOf(y), rowOf(y) + width, out);
            for (int j = 1; j < side; ++j) {
                const float* const next = rowOf(y + j);
                for (int x = 0; x < width; ++x)
                    out[x] = pick(out[x], next[x]);
            }
        }
        for (int y = 0; y < count; ++y)
            std::copy(m_forward.data() + w * std::size_t(y), m_forward.data() + w * std::size_t(y + 1),
                      rows[y]);
        return;
    }
    m_forward.resize(w * std::size_t(padded));
    m_backward.resize(w * std::size_t(padded));
    for (int p = 0; p < padded; ++p) {
        const float* const in = rowOf(p);
        float* const out = m_forward.data() + w * std::size_t(p);
        if (p % side == 0) {
            std::copy(in, in + width, out);
            continue;
        }
        const float* const before = out - w;
        for (int x = 0; x < width; ++x)
            out[x] = pick(before[x], in[x]);
    }
    for (int p = padded; p-- > 0;) {
        const float* const in = rowOf(p);
        float* const out = m_backward.data() + w * std::size_t(p);
        if (p % side == side - 1 || p + 1 == padded) {
            std::copy(in, in + width, out);
            continue;
        }
        const float* const after = out + w;
        for (int x = 0; x < width; ++x)
            out[x] = pick(after[x], in[x]);
    }
    for (int y = 0; y < count; ++y) {
        const float* const back = m_backward.data() + w * std::size_t(y);
        const float* const ahead = m_forward.data() + w * std::size_t(y + side - 1);
        for (int x = 0; x < width; ++x)
            rows[y][x] = pick(back[x], ahead[x]);
    }
}

} // namespace NImage
