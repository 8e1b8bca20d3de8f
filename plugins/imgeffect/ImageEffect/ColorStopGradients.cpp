/*
 * Computes colour gradients from stops on small grids, and rotated Gaussian masks. Both gradients
 * make a scalar map first, a ramp along an angle or the closeness to a point, then fill the result
 * with the colour at one end and lay the other stops over it in order. Each stop is mixed in
 * through a weight cut out of that map, so a later stop covers the earlier ones beyond its own
 * position. Stop positions are keys in thousandths. The masks are separate: one object holds the
 * constants and gives the values row by row.
 */
#include "ImageEffect/ColorStopGradients.h"

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/PolarResampling.h"

#include <algorithm>
#include <cmath>

namespace NImage {

namespace {

struct GridSize
{
    unsigned width;
    unsigned height;
};

// The grid a gradient is worked out on: the result itself when it fits the limit, else the limit on the
// longer side. Never a side of 0, however far the aspect goes.
GridSize workingGrid(uint64_t width, uint64_t height, double limit, bool square)
{
    // The callers rule out a width or height of 0, by which this would divide. At a limit of 256,
    // 1000 x 500 becomes 256 x 128 and 500 x 1000 becomes 128 x 256. When square is set, an
    // oversized picture gets the limit on both sides, while one that fits keeps its shape.
    const float g = square ? 1.0f : float(height) / float(width);
    double w = double(width);
    double h = double(height);
    if (!(double(width) <= limit && double(height) <= limit)) {
        if (double(width) > limit && width > height) {
            w = limit;
            h = std::trunc(double(g * float(limit)));
        } else {
            w = std::trunc(double(float(limit) / g));
            h = limit;
        }
    }
    return GridSize{static_cast<unsigned>(std::max(1.0, std::min(w, limit))),
                    static_cast<unsigned>(std::max(1.0, std::min(h, limit)))};
}

// The weight of one transition: the ramp held within the two positions and stretched to 0 ... 1.
ToolkitImage transitionWeight(const ToolkitImage& ramp, float from, float to)
{
    // For positions 0.25 and 0.75 a ramp value of 0.5 gives 0.5; values below 0.25 give 0 and
    // those above 0.75 give 1, if the ramp reaches both ends. The stretch uses the smallest and
    // largest values present, and a cut that is constant becomes 0.
    return ramp.get_cut(std::min(from, to), std::max(from, to)).normalize(0.0f, 1.0f);
}

void mixStop(ToolkitImage& out, const NCore::RGBColor& colour, const ToolkitImage& weight)
{
    ToolkitImage scratch(out.width(), out.height(), 1, out.spectrum());
    fillColor(scratch, colour, nullptr);
    // The weight acts as the mask at full opacity, so it alone sets the share: 0.25 takes 100 a
    // quarter of the way to 200, giving 125. It must be as large as out, since pixels beyond it
    // would keep their colour.
    blendMix(scratch, out, 1.0f, 0, 0, &weight);
}

bool prepare(const ColorStopMap& stops, ToolkitImage& out, uint64_t width, uint64_t height, int channels,
             const GridSize& grid)
{
    // On false the result is left empty, which the gradients hand back as it is. After true there
    // is at least one stop, so begin and rbegin may be read.
    if (stops.empty() || width == 0 || height == 0 || channels < 1 || channels > 4) {
        out.assign();
        return false;
    }
    out.assign(grid.width, grid.height, 1, static_cast<unsigned>(channels));
    return true;
}

} // namespace

uint64_t colorStopKey(float fraction)
{
    // The fraction is cut, not rounded, to thousandths: 0.25 gives 250. Negative values and NaN
    // fail the test below and give 0.
    const float key = fraction * 1000.0f;
    return key > 0.0f ? static_cast<uint64_t>(key) : 0;
}

ToolkitImage createLinearRamp(int width, int height, float angle)
{
    if (width <= 0 || height <= 0)
        return ToolkitImage();
    const float radians = static_cast<float>(double(angle) * 3.141592653589793 / 180.0);
    const float sine = std::sin(radians);
    const float cosine = std::cos(radians);
    ToolkitImage ramp(static_cast<unsigned>(width), static_cast<unsigned>(height), 1, 1);
    // Projects each pixel on the direction of the angle: 0 degrees rises to the right, 90
    // downwards, 180 to the left. The stretch to 0 ... 1 afterwards makes the size of the grid and
    // the sign of the projection irrelevant.
    cimg_forXY(ramp, x, y) ramp(x, y) = static_cast<float>(x) * cosine + static_cast<float>(y) * sine;
    return ramp.normalize(0.0f, 1.0f);
}

ToolkitImage linearGradientGrid(const ColorStopMap& stops, uint64_t width, uint64_t height, int angle,
                                int channels)
{
    // The 1 x 1 grid only avoids the division by a zero width; prepare then refuses the size.
    const GridSize grid = width && height ? workingGrid(width, height, 256.0, false) : GridSize{1, 1};
    ToolkitImage out;
    if (!prepare(stops, out, width, height, channels, grid))
        return out;
    const ToolkitImage ramp = createLinearRamp(int(grid.width), int(grid.height), float(angle));
    auto stop = stops.begin();
    fillColor(out, stop->second, nullptr);
    float from = 0.0f;
    for (++stop; stop != stops.end(); ++stop) {
        const float to = float(stop->first) / 1000.0f;
        // With stops at 0, 500 and 1000 the second colour comes in over 0 ... 0.5 and covers the
        // rest, then the third comes in over 0.5 ... 1. The stops must therefore be visited in
        // rising order.
        mixStop(out, stop->second, transitionWeight(ramp, from, to));
        from = to;
    }
    return out;
}

ToolkitImage radialGradientGrid(const ColorStopMap& stops, uint64_t width, uint64_t height, float centreX,
                                float centreY, bool squareGrid, int channels)
{
    const GridSize grid = width && height ? workingGrid(width, height, 512.0, squareGrid) : GridSize{1, 1};
    ToolkitImage out;
    if (!prepare(stops, out, width, height, channels, grid))
        return out;
    ToolkitImage closeness = makePointDistanceMap(grid.width, grid.height, centreX, centreY);
    // Turned over so that the weights grow towards the point; a distance p becomes the closeness 1
    // − p.
    cimg_for(closeness, value, float)* value = 1.0f - *value;
    NCore::RGBColor outer = stops.rbegin()->second;
    // The base is laid with full alpha, whatever alpha the last stop has.
    outer.alpha = 255.0;
    fillColor(out, outer, nullptr);
    float inner = 0.0f;
    for (auto stop = stops.rbegin(); stop != stops.rend(); ++stop) {
        const float position = float(stop->first) / 1000.0f;
        // Runs from the outermost stop inwards. With stops at 1000, 500 and 0, the middle colour
        // grows over closeness 0 ... 0.5 and the innermost over 0.5 ... 1, covering the others at
        // the point.
        mixStop(out, stop->second, transitionWeight(closeness, 1.0f - position, 1.0f - inner));
        inner = position;
    }
    return out;
}

GaussianMask::GaussianMask(int width, int height, float sigmaX, float sigmaY, float angle, float offsetX,
                           float offsetY, bool invert)
    : m_width(width), m_height(height), m_invert(invert)
{
    const double third = 1.0 / 3.0;
    // A sigma of 0 would divide by zero below; the floor of a third keeps each factor at 4.5 or
    // less.
    const double sx = std::max(double(sigmaX), third);
    const double sy = std::max(double(sigmaY), third);
    m_gx = 1.0 / (2.0 * sx * sx);
    m_gy = 1.0 / (2.0 * sy * sy);
    const double radians = double(angle) * 3.141592653589793 / 180.0;
    m_c = std::cos(radians);
    m_s = std::sin(radians);
    // The columns are spread from one edge to the other with both included: a width of 4 without
    // offset gives -2, -0.67, 0.67 and 2.
    m_firstX = -width * 0.5 - double(offsetX);
    m_lastX = width * 0.5 - double(offsetX);
    m_offsetY = double(offsetY);
}

// Writes one value per column, so out needs room for the full width. It changes no state, and rows
// may be asked for in any order.
void GaussianMask::row(int y, float* out) const
{
    const double gx = m_gx, gy = m_gy, c = m_c, s = m_s;
    const double Y = (double(y) - m_offsetY) - m_height * 0.5;
    for (int x = 0; x < m_width; ++x) {
        const double X =
            m_width > 1 ? m_firstX + (m_lastX - m_firstX) * double(x) / double(m_width - 1) : m_firstX;
        // The expanded form of gx·(c·X + s·Y)² + gy·(c·Y − s·X)², so it is not negative apart from
        // rounding and the value peaks at 1. At angle 0, sigmaX 10, X = 10 and Y = 0 it is 0.5,
        // giving about 0.61.
        const double exponent = 2.0 * (gx - gy) * c * s * X * Y + (gx * c * c + gy * s * s) * X * X +
                                (gx * s * s + gy * c * c) * Y * Y;
        const double value = std::exp(-exponent);
        out[x] = static_cast<float>(m_invert ? 1.0 - value : value);
    }
}

void makeGaussianMask(ToolkitImage& image, float sigmaX, float sigmaY, float angle, float offsetX,
                      float offsetY, bool invert)
{
    if (image.is_empty())
        return;
    const GaussianMask mask(image.width(), image.height(), sigmaX, sigmaY, angle, offsetX, offsetY, invert);
    // The mask is worked out once in a single plane and then copied to every slice and channel,
    // whose former values are overwritten.
    ToolkitImage plane(image.width(), image.height(), 1, 1);
    for (int y = 0; y < image.height(); ++y)
        mask.row(y, plane.data(0, y));
    cimg_forXYZC(image, x, y, z, k) image(x, y, z, k) = plane(x, y);
}

} // namespace NImage
