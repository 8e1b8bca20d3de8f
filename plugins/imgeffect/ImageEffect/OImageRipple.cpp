#include "ImageEffect/OImageRipple.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PolarResampling.h"
#include "ImageEffect/ValueRange.h"

#include <algorithm>
#include <cmath>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageRipple, "MImageFilter", OImageRipple_PARAMETERS,
                     EffectDefinition::effect(type, "Ripple", "Ripple");)

namespace {

// The pixel along a side that a centre at product pixels falls in, held inside the side.
int insideOf(double product, int side)
{
    const double cell = std::trunc(product);
    if (!(cell > 0.0))
        return 0;
    return static_cast<int>(std::min(cell, double(side - 1)));
}

} // namespace

bool OImageRipple::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        if (isInterrupted(task))
            return false;
        const auto amplitude = static_cast<float>(p.Amplitude);
        const double frequency = p.Frequency;
        const NCore::Point2D percent{p.CenterX, p.CenterY};
        if (aboutZero(double(amplitude)))
            return true;
        const auto height = static_cast<float>(scaleToImageWidth(*this, task, double(amplitude)));
        const auto k = static_cast<float>(double(static_cast<float>(frequency)) / 100.0);
        const auto centre = toLayerPosition(*this, task, percent);
        const int width = pixels.width();
        const int rows = pixels.height();
        const ToolkitImage distance = makePointDistances(
            width, rows, insideOf(width * centre.x / 100.0, width), insideOf(rows * centre.y / 100.0, rows));
        ToolkitImage field(width, rows, pixels.depth(), 2);
        cimg_forXYZ(field, x, y, z)
        {
            const float r = distance(x, y) * k;
            field(x, y, z, 0) = std::sin(r) * height;
            field(x, y, z, 1) = std::cos(r) * height;
        }
        if (isInterrupted(task))
            return false;
        warpByOffsets(pixels, field, 1);
        return !isInterrupted(task);
    });
}

} // namespace NImage
