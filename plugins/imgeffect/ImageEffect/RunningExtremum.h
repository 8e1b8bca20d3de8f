#pragma once

#include <vector>

namespace NImage {

// The smallest (or largest) value of a window of side samples about each sample, reaching side / 2
// samples forward and the rest back for the smallest, mirrored for the largest, cut at the ends: along a row,
// or down every column of a block of rows. The two halves of a box extremum, since the extremum of a box is
// that of its rows' extrema. Short windows compare each shifted run in turn, which the compiler vectorises;
// longer ones take the two running extrema within blocks of side samples (forward and backward), three
// comparisons a sample whatever the side. Every result is one of the window's own values, so the order of
// comparing does not change it.
class RunningExtremum
{
public:
    enum class Ends {
        // Every window cut at the line's ends.
        Cut,
        // As the toolkit's erosion and dilation take a line: one whose first window reaches its last sample
        // but one gets the extremum of the whole line everywhere, any other cut windows.
        AsToolkit,
    };

    RunningExtremum(int side, bool smallest, Ends ends = Ends::Cut);

    // values[0 … count) replaced by the extrema of their windows.
    void alongRow(float* values, int count);
    // The rows rows[0 … count), each of width samples, replaced by the extrema of their windows down every
    // column.
    void downColumns(float* const* rows, int count, int width);

private:
    template <class Pick> void alongRowWith(float* values, int count, Pick pick);
    template <class Pick> void downColumnsWith(float* const* rows, int count, int width, Pick pick);
    // Whether a line of count samples takes its whole extremum everywhere.
    bool takesWholeLine(int count) const;

    int m_side = 1;
    int m_before = 0;
    bool m_smallest = true;
    Ends m_ends = Ends::Cut;
    std::vector<float> m_padded;
    std::vector<float> m_forward;
    std::vector<float> m_backward;
};

} // namespace NImage
