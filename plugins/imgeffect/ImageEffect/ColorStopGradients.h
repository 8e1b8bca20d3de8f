#pragma once

// Smooth images that several effects paint with: linear and radial gradients through colour stops, and a
// rotated elliptical Gaussian. They keep no state and report nothing.

#include "Core/ValueTypes.h"
#include "Media/ImageToolkit.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace NImage {

using NMedia::ToolkitImage;

// Stop positions in thousandths of the gradient's length (0 the start, 1000 the end), ascending.
using ColorStopMap = std::map<uint64_t, NCore::RGBColor>;

// The key of a position given as a fraction, truncated; a negative fraction is the start.
uint64_t colorStopKey(float fraction);

// out becomes width x height with the channels (1 to 4, the stop colours' red, green, blue, alpha in that
// order): the first stop's colour, then each further stop mixed in linearly from the previous stop's position
// to its own, along the angle in degrees (0 left to right, 90 top to bottom). Worked out on at most 256
// pixels a side, never fewer than 1, and enlarged linearly. An empty map or a side of 0 gives an empty image.
void renderLinearGradient(const ColorStopMap& stops, ToolkitImage& out, uint64_t width, uint64_t height,
                          int angle, int channels);

// As the linear gradient, about the centre fractions and along the normalised squared distance to it: the
// largest stop's colour outside, each smaller stop's colour fading in towards the centre. Worked out on at
// most 512 pixels a side (a square grid of 512 for a larger result with squareGrid).
void renderRadialGradient(const ColorStopMap& stops, ToolkitImage& out, uint64_t width, uint64_t height,
                          float centreX, float centreY, bool squareGrid, int channels);

// The grid renderLinearGradient works on before it enlarges it to width x height; empty as its result would
// be.
ToolkitImage linearGradientGrid(const ColorStopMap& stops, uint64_t width, uint64_t height, int angle,
                                int channels);
// The same for renderRadialGradient.
ToolkitImage radialGradientGrid(const ColorStopMap& stops, uint64_t width, uint64_t height, float centreX,
                                float centreY, bool squareGrid, int channels);

// A small picture enlarged to width x height as the toolkit's linear resize does it (no boundary, no
// centring: the first and last samples stay at the corners), handed out a row at a time, so that a pass
// over bands of rows can lay or read it without the enlarged picture ever being held whole or made on one
// thread. The toolkit's arithmetic is kept step by step: rows enlarged along x first and rounded to float,
// then mixed along y. A side that shrinks is left to the toolkit, on the small picture, when it is made.
class EnlargedPicture
{
public:
    EnlargedPicture(ToolkitImage small, int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int channels() const { return m_small.spectrum(); }
    bool empty() const { return m_small.is_empty() || m_width <= 0 || m_height <= 0; }

    // The rows of the enlarged picture for one band, fastest top to bottom: it keeps the two rows of the
    // small picture it enlarged last.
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
        std::vector<float> m_slots[2];
        long long m_keys[2] = {-1, -1};
        int m_lastUsed = 0;
        std::vector<float> m_mixed;
        const float* m_current = nullptr;
    };

private:
    // Where each enlarged position along a side reads the small one: the sample, and the weight of the next.
    struct Steps
    {
        std::vector<unsigned> index;
        std::vector<double> weight;
    };
    static Steps stepsOf(int from, int to);

    ToolkitImage m_small;
    int m_width = 0;
    int m_height = 0;
    bool m_alongX = false;
    bool m_alongY = false;
    Steps m_x;
    Steps m_y;
};

// The mask of makeGaussianMask, one row at a time, for a pass that wants it band by band.
class GaussianMask
{
public:
    GaussianMask(int width, int height, float sigmaX, float sigmaY, float angle, float offsetX, float offsetY,
                 bool invert);
    // Row y of the mask, width samples.
    void row(int y, float* out) const;

private:
    int m_width;
    int m_height;
    double m_gx, m_gy, m_c, m_s, m_firstX, m_lastX, m_offsetY;
    bool m_invert;
};

// Every sample of the image becomes exp(−(u² / 2σx² + v² / 2σy²)) (or 1 minus that), u along the angle in
// degrees and v across it, about (W / 2 + offsetX, H / 2 + offsetY); a sigma below 1/3 counts as 1/3.
void makeGaussianMask(ToolkitImage& image, float sigmaX, float sigmaY, float angle, float offsetX,
                      float offsetY, bool invert);

} // namespace NImage
