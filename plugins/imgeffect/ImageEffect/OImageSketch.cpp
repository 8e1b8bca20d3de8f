#include "ImageEffect/OImageSketch.h"

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageSketch, "MImageFilter", OImageSketch_PARAMETERS,
                     EffectDefinition::effect(type, "Sketch", "Sketch");)

bool OImageSketch::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        return onColourChannels(pixels, [&](ToolkitImage& view) {
            if (isInterrupted(task))
                return false;
            const auto radius = static_cast<float>(scaleToImageWidth(*this, task, p.Radius));
            const auto threshold = static_cast<float>(p.Threshold / 100.0 * 255.0);
            const auto smoothness = static_cast<float>(p.Smoothness);
            const ToolkitImage original(view, false);
            ToolkitImage lines(view, false);
            blurImage(lines, radius, false);
            // Positive where the frame is darker than its surroundings.
            blendDifference(original, lines, 1.0f, 0, 0, nullptr);
            if (isInterrupted(task))
                return false;
            lines.normalize(0.0f, 255.0f);
            if (isInterrupted(task))
                return false;
            averageChannels(lines, 0);
            invertValues(lines, 0.0f);
            if (isInterrupted(task))
                return false;
            lines.normalize(0.0f, 255.0f);
            cimg_for(lines, value, float)
            {
                const float v = *value;
                *value = v >= threshold ? v - threshold : v <= -threshold ? v + threshold : 0.0f;
            }
            if (isInterrupted(task))
                return false;
            lines.normalize(0.0f, 1.0f);
            lines *= 255.0f;
            blurImage(lines, smoothness, true);
            if (isInterrupted(task))
                return false;
            blendHardLight(lines, view, 1.0f, 0, 0, nullptr);
            return !isInterrupted(task);
        });
    });
}

} // namespace NImage
