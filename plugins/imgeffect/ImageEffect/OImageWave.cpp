#include "ImageEffect/OImageWave.h"

#include "ImageEffect/ColorStopGradients.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/ValueRange.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageWave, "MImageFilter", OImageWave_PARAMETERS,
                     EffectDefinition::unversionedEffect(type, "Wave", "Wave");)

bool OImageWave::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        const auto width = static_cast<float>(pixels.width());
        const auto amplitude = static_cast<float>(p.Amplitude);
        if (aboutZero(double(amplitude)))
            return true;
        const auto q = static_cast<float>(100.0 - p.Frequency);
        const auto height = static_cast<float>(scaleToImageWidth(*this, task, double(amplitude)) * 0.5 + 1.0);
        const auto length = static_cast<float>(scaleToImageWidth(*this, task, double(q)) * 0.5 + 1.0);
        const auto angle = static_cast<float>(p.Angle);
        const std::string shape = p.Shape.item;
        const auto theta = static_cast<float>(double(angle) * 3.141592653589793 / 180.0);
        const float c = std::cos(theta);
        const float s = std::sin(theta);
        ColorStopMap stops;
        stops[0] = NCore::RGBColor{0, 0, 0, 255};
        stops[1000] = NCore::RGBColor{255, 255, 255, 255};
        ToolkitImage field;
        renderLinearGradient(stops, field, uint64_t(pixels.width()), uint64_t(pixels.height()),
                             static_cast<int>(angle), 3);
        if (field.is_empty())
            field.assign(pixels.width(), pixels.height(), 1, 2, 0.0f);
        else
            field.channels(0, 1);
        field *= static_cast<float>(double(width) / 255.0);
        if (isInterrupted(task))
            return false;
        const bool triangular = shape == "Triangular";
        if (triangular || shape == "Sinusoidal")
            cimg_forXY(field, x, y)
            {
                const float r = field(x, y, 0, 0);
                float v = 0.0f;
                if (triangular) {
                    float t = std::fmod(r, length) / length;
                    if (!(t < 0.5f))
                        t = 1.0f - t;
                    v = static_cast<float>((t * 2.0f - 0.5f) * height);
                } else {
                    v = static_cast<float>(std::cos((double(r) * 2.0) * 3.141592653589793 / double(length)) *
                                           double(height * -0.5f));
                }
                field(x, y, 0, 0) = v * s;
                field(x, y, 0, 1) = v * c;
            }
        if (isInterrupted(task))
            return false;
        warpByOffsets(pixels, field, 1);
        return true;
    });
}

} // namespace NImage
