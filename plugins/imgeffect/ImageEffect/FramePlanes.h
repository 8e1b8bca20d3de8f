#pragma once

// The samples the passes of an effect work on: planes of one size, each a width × height grid of floats
// whose rows are contiguous, and the run of one row across them that a row kernel is handed.

#include "Media/Toolkit/ImageToolkit.h"

#include <array>
#include <cstddef>

namespace NImage {

using NMedia::ToolkitImage;

// The most planes a frame holds: red, green, blue and alpha.
constexpr int MaxPlanes = 4;

// The samples x ... x + width − 1 of row y in each plane, contiguous in every plane; what a point stage or a
// row kernel changes in place.
struct RowSpan
{
    int x = 0;
    int y = 0;
    int width = 0;
    int count = 0;
    std::array<float*, MaxPlanes> plane{};
    // The alpha of these pixels where the frame keeps it apart from the planes it works on (its colour
    // layout on a picture with alpha); null otherwise. A kernel reads it and leaves it alone.
    const float* alpha = nullptr;

    float* operator[](int c) const { return plane[static_cast<std::size_t>(c)]; }
};

// Changes every sample of the span through f, plane by plane: f(value) gives the new value. The loop is a
// plain loop over contiguous floats, which the compiler vectorises when f is plain arithmetic.
template <class F> inline void forEachSample(const RowSpan& row, F f)
{
    for (int c = 0; c < row.count; ++c) {
        float* const values = row.plane[static_cast<std::size_t>(c)];
        for (int i = 0; i < row.width; ++i)
            values[i] = f(values[i]);
    }
}

// Planes of one size: a view of channels of a toolkit picture (which the picture owns), or planes of their
// own. Moving hands the planes over; a view must not outlive its picture.
class FramePlanes
{
public:
    FramePlanes() = default;
    // Planes of their own go to the spares of a run that keeps them (NMedia::SpareImages).
    ~FramePlanes();
    FramePlanes(FramePlanes&&) noexcept = default;
    FramePlanes& operator=(FramePlanes&&) noexcept = default;
    FramePlanes(const FramePlanes&) = delete;
    FramePlanes& operator=(const FramePlanes&) = delete;

    // Channels first ... first + count − 1 of slice 0 of the picture, which must have them.
    static FramePlanes viewOf(ToolkitImage& picture, int first, int count);
    // count planes of their own, their samples not set.
    static FramePlanes allocate(int width, int height, int count);
    // Their own samples as one toolkit picture of count channels (empty for a view), which a frame swaps with
    // its picture instead of copying them over.
    ToolkitImage& storage() { return m_storage; }

    int width() const { return m_width; }
    int height() const { return m_height; }
    int count() const { return m_count; }
    bool empty() const { return m_count == 0 || m_width <= 0 || m_height <= 0; }

    float* row(int plane, int y) const
    {
        return m_plane[static_cast<std::size_t>(plane)] + static_cast<std::ptrdiff_t>(y) * m_width;
    }
    float* data(int plane) const { return m_plane[static_cast<std::size_t>(plane)]; }

    // The run of width samples from column x of row y across every plane.
    RowSpan span(int x, int y, int width) const;

private:
    int m_width = 0;
    int m_height = 0;
    int m_count = 0;
    std::array<float*, MaxPlanes> m_plane{};
    ToolkitImage m_storage;
};

} // namespace NImage
