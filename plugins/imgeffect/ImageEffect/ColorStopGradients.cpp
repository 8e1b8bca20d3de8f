#include "ImageEffect/ColorStopGradients.h"

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/PixelHelpers.h"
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
    return ramp.get_cut(std::min(from, to), std::max(from, to)).normalize(0.0f, 1.0f);
}

void mixStop(ToolkitImage& out, const NCore::RGBColor& colour, const ToolkitImage& weight)
{
    ToolkitImage scratch(out.width(), out.height(), 1, out.spectrum());
    fillColor(scratch, colour, nullptr);
    blendMix(scratch, out, 1.0f, 0, 0, &weight);
}

bool prepare(const ColorStopMap& stops, ToolkitImage& out, uint64_t width, uint64_t height, int channels,
             const GridSize& grid)
{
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
    const float key = fraction * 1000.0f;
    return key > 0.0f ? static_cast<uint64_t>(key) : 0;
}

void renderLinearGradient(const ColorStopMap& stops, ToolkitImage& out, uint64_t width, uint64_t height,
                          int angle, int channels)
{
    const GridSize grid = width && height ? workingGrid(width, height, 256.0, false) : GridSize{1, 1};
    if (!prepare(stops, out, width, height, channels, grid))
        return;
    const ToolkitImage ramp = createLinearRamp(int(grid.width), int(grid.height), float(angle));
    auto stop = stops.begin();
    fillColor(out, stop->second, nullptr);
    float from = 0.0f;
    for (++stop; stop != stops.end(); ++stop) {
        const float to = float(stop->first) / 1000.0f;
        mixStop(out, stop->second, transitionWeight(ramp, from, to));
        from = to;
    }
    out.resize(static_cast<int>(width), static_cast<int>(height), 1, channels, 3, 0, 0);
}

void renderRadialGradient(const ColorStopMap& stops, ToolkitImage& out, uint64_t width, uint64_t height,
                          float centreX, float centreY, bool squareGrid, int channels)
{
    const GridSize grid = width && height ? workingGrid(width, height, 512.0, squareGrid) : GridSize{1, 1};
    if (!prepare(stops, out, width, height, channels, grid))
        return;
    ToolkitImage closeness = makePointDistanceMap(grid.width, grid.height, centreX, centreY);
    cimg_for(closeness, value, float)* value = 1.0f - *value;
    NCore::RGBColor outer = stops.rbegin()->second;
    outer.alpha = 255.0;
    fillColor(out, outer, nullptr);
    float inner = 0.0f;
    for (auto stop = stops.rbegin(); stop != stops.rend(); ++stop) {
        const float position = float(stop->first) / 1000.0f;
        mixStop(out, stop->second, transitionWeight(closeness, 1.0f - position, 1.0f - inner));
        inner = position;
    }
    out.resize(static_cast<int>(width), static_cast<int>(height), 1, channels, 3, 0, 0);
}

void makeGaussianMask(ToolkitImage& image, float sigmaX, float sigmaY, float angle, float offsetX,
                      float offsetY, bool invert)
{
    if (image.is_empty())
        return;
    const int width = image.width();
    const int height = image.height();
    const double third = 1.0 / 3.0;
    const double sx = std::max(double(sigmaX), third);
    const double sy = std::max(double(sigmaY), third);
    const double gx = 1.0 / (2.0 * sx * sx);
    const double gy = 1.0 / (2.0 * sy * sy);
    const double radians = double(angle) * 3.141592653589793 / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double firstX = -width * 0.5 - double(offsetX);
    const double lastX = width * 0.5 - double(offsetX);
    ToolkitImage plane(width, height, 1, 1);
    cimg_forXY(plane, x, y)
    {
        const double X = width > 1 ? firstX + (lastX - firstX) * double(x) / double(width - 1) : firstX;
        const double Y = (double(y) - double(offsetY)) - height * 0.5;
        const double exponent = 2.0 * (gx - gy) * c * s * X * Y + (gx * c * c + gy * s * s) * X * X +
                                (gx * s * s + gy * c * c) * Y * Y;
        const double value = std::exp(-exponent);
        plane(x, y) = static_cast<float>(invert ? 1.0 - value : value);
    }
    cimg_forXYZC(image, x, y, z, k) image(x, y, z, k) = plane(x, y);
}

} // namespace NImage
