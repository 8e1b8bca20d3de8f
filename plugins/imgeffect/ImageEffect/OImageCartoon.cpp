#include "ImageEffect/OImageCartoon.h"

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/EdgeRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/ValueRange.h"

#include <algorithm>
#include <cstdint>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageCartoon, "MImageFilter", OImageCartoon_PARAMETERS,
                     EffectDefinition::unversionedEffect(type, "Cartoon", "Cartoon");)

bool OImageCartoon::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        const auto width = static_cast<float>(pixels.width());
        const double smoothness = p.Smoothness;
        const double sharpness = p.Sharpness;
        const double threshold = p.Threshold;
        const double thickness = p.Thickness;
        const auto levels = static_cast<unsigned>(std::max<int64_t>(1, p.Quantize));
        return onColourChannels(pixels, [&](ToolkitImage& rgb) {
            blurImage(rgb, static_cast<float>(smoothness / 100.0 * width), false);
            if (isInterrupted(task))
                return false;
            rgb.sharpen(static_cast<float>(sharpness / 100.0 * width), true, 1.0f, 0.0f, 0.0f);
            if (isInterrupted(task))
                return false;
            rgb.cut(0.0f, 255.0f);
            if (isInterrupted(task))
                return false;
            stretchToRange(rgb, 0.0f, 255.0f);
            if (isInterrupted(task))
                return false;
            const double line = thickness / 100.0 * width;
            bool strokes = !aboutZero(line);
            ToolkitImage edges;
            if (strokes) {
                edges = rgb;
                if (isInterrupted(task))
                    return false;
                cartoonEdgeMask(edges, 0.5f, static_cast<float>(threshold / 100.0), true, 0.3f, 0.7f);
                if (isInterrupted(task))
                    return false;
                // A mask of one value has no outline to draw: stretched, it would turn the picture black.
                strokes = !isFlat(edges);
            }
            if (strokes) {
                edges.normalize(0.0f, 1.0f);
                if (isInterrupted(task))
                    return false;
                blurImage(edges, static_cast<float>(line), false);
                if (isInterrupted(task))
                    return false;
                cimg_for(edges, value, float)* value = *value >= 0.9f ? 1.0f : 0.0f;
                if (isInterrupted(task))
                    return false;
                blurImage(edges, 1.0f, false);
                if (isInterrupted(task))
                    return false;
            }
            rgb.quantize(levels, true);
            if (isInterrupted(task))
                return false;
            stretchToRange(rgb, 0.0f, 255.0f);
            if (isInterrupted(task))
                return false;
            if (strokes) {
                // Strokes all over or nowhere keep their meaning, black or white, unstretched.
                if (isFlat(edges))
                    edges *= 255.0f;
                else
                    edges.normalize(0.0f, 255.0f);
                if (isInterrupted(task))
                    return false;
                blendMultiply(edges, rgb, 1.0f, 0, 0, nullptr);
                if (isInterrupted(task))
                    return false;
            }
            return true;
        });
    });
}

} // namespace NImage
