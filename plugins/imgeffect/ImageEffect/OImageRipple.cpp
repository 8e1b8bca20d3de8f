#include "ImageEffect/OImageRipple.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PolarResampling.h"
#include "ImageEffect/ValueRange.h"

#include <algorithm>
#include <cmath>

namespace NImage {

#define OImageRipple_PARAMETERS(P)                                                                           \
    P(Amplitude, real(5.0, 0.0, 50.0, 0.1), label("Amplitude"))                                              \
    P(Frequency, real(10.0, 0.0, 100.0, 0.1), label("Frequency"))                                            \
    P(CenterX, real(50.0, 0.0, 100.0, 0.1), label("X Center"))                                               \
    P(CenterY, real(50.0, 0.0, 100.0, 0.1), label("Y Center"))                                               \
    P(ApplyToObjectLayer, inherited(), label("Apply to layer"))

ZAVREK_DEFINE_EFFECT(OImageRipple, "MImageFilter", OImageRipple_FIELDS, OImageRipple_PARAMETERS,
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
    return runEffect(task, "Ripple", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const auto amplitude = static_cast<float>(valueOf(getAmplitude(), task));
        const double frequency = valueOf(getFrequency(), task);
        const NCore::Point2D percent{valueOf(getCenterX(), task), valueOf(getCenterY(), task)};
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
