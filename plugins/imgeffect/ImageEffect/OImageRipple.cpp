/*
 * Displaces pixels by an offset of fixed length whose direction turns with the distance from a
 * centre, which shows as rings. The settings become a length, an angle per pixel and a centre
 * pixel; the warp then asks for the offsets row by row.
 */
#include "ImageEffect/OImageRipple.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PolarResampling.h"
#include "ImageEffect/WarpPass.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageRipple, "MImageFilter", OImageRipple_PARAMETERS,
                     EffectDefinition::effect(type, "Ripple", "Ripple");)

namespace {

// The pixel along a side that a centre at product pixels falls in, held inside the side.
int insideOf(double product, int side)
{
    // A centre of 100 percent on a side of 800 gives 800, one past the end, and is held at 799;
    // negative products and NaN give 0.
    const double cell = std::trunc(product);
    if (!(cell > 0.0))
        return 0;
    return static_cast<int>(std::min(cell, double(side - 1)));
}

} // namespace

bool OImageRipple::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const auto amplitude = static_cast<float>(p.Amplitude);
        if (aboutZero(double(amplitude)))
            return true;
        const auto height = static_cast<float>(scaleToImageWidth(*this, task, double(amplitude)));
        const auto k = static_cast<float>(double(static_cast<float>(p.Frequency)) / 100.0);
        const auto centre = toLayerPosition(*this, task, NCore::Point2D{p.CenterX, p.CenterY});
        const int width = frame.width();
        const int rows = frame.height();
        const int row = insideOf(rows * centre.y / 100.0, rows);
        // The horizontal part of the distances is the same for every row, so it is worked out once
        // and shared.
        const std::vector<long long> across =
            squaredDistancesAlongRow(width, insideOf(width * centre.x / 100.0, width));
        return warpPictureByOffsets(frame, [&](int y, float* dx, float* dy) {
            pointDistanceRow(across, y - row, dx);
            for (int x = 0; x < width; ++x) {
                // dx arrives holding the distance and is overwritten next, so the angle has to be
                // taken first. At the centre it is 0 and the offset is (0, height).
                const float r = dx[x] * k;
                dx[x] = std::sin(r) * height;
                dy[x] = std::cos(r) * height;
            }
        });
    });
}

} // namespace NImage
