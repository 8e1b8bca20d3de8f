#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace NImage {

// The median of a box of side × side samples about each sample of a row, the box reaching side / 2
// samples right and down and the rest left and up, cut at the picture's edges; an even count gives the
// mean of its two middle values. The box's samples are kept sorted as it slides along the row: each step
// merges the column that enters into the window and drops the one that leaves, in one pass, instead of
// selecting from the whole box again. The values are ordered by their bits (negative values reversed), a
// total order that agrees with the numbers' own, so a value that leaves is found by its bits even when it
// is not a number.
class SlidingMedian
{
public:
    explicit SlidingMedian(int side);

    // The medians of row y of a plane of width × height samples whose row r starts at rowOf(r), into out.
    template <class RowOf> void row(RowOf rowOf, int width, int height, int y, float* out)
    {
        (void)row(rowOf, width, height, y, out, nullptr);
    }
    // The same, asking stopped after every so many samples of work (a box of many rows makes a single row
    // long work); false, out part-written, when it answered true.
    template <class RowOf>
    [[nodiscard]] bool row(RowOf rowOf, int width, int height, int y, float* out,
                           const std::function<bool()>& stopped);

private:
    [[nodiscard]] bool slide(int width, int rows, float* out, const std::function<bool()>& stopped);

    int m_side = 1;
    int m_before = 0;
    int m_after = 0;
    // The box's rows of each column, sorted, column after column.
    std::vector<std::uint32_t> m_columns;
    std::vector<std::uint32_t> m_window;
    std::vector<std::uint32_t> m_merged;
};

// The order-keeping key of a value and the value back from it.
std::uint32_t orderKeyOf(float value);
float valueOfOrderKey(std::uint32_t key);

template <class RowOf>
bool SlidingMedian::row(RowOf rowOf, int width, int height, int y, float* out,
                        const std::function<bool()>& stopped)
{
    const int top = y - m_before < 0 ? 0 : y - m_before;
    const int bottom = y + m_after > height - 1 ? height - 1 : y + m_after;
    const int rows = bottom - top + 1;
    m_columns.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        const float* const values = rowOf(top + r);
        for (int x = 0; x < width; ++x)
            m_columns[static_cast<std::size_t>(x) * std::size_t(rows) + std::size_t(r)] =
                orderKeyOf(values[x]);
    }
    return slide(width, rows, out, stopped);
}

} // namespace NImage
