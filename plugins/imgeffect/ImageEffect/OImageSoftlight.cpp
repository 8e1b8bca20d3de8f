#include "ImageEffect/OImageSoftlight.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/ValueRange.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT_TYPE(OImageSoftlight, "MImageFilter", OImageSoftlight_PARAMETERS,
                          EffectDefinition::effect(type, "Soft Light", "Soft Light");)

bool OImageSoftlight::initialize()
{
    MImageFilter::initialize();
    getPrivateOImageSoftlight()->AmplitudeFactor = 1.0f;
    getPrivateOImageSoftlight()->SoftnessFactor = 10.0f;
    createParameters();
    return true;
}

bool OImageSoftlight::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        if (isInterrupted(task))
            return false;
        const double range = p.Range;
        const auto amplitude = static_cast<float>(p.Amplitude * getAmplitudeFactor());
        const auto softness = static_cast<float>(p.Softness * getSoftnessFactor());
        const auto blending = static_cast<float>(p.Blending);
        return onColourChannels(pixels, [&](ToolkitImage& rgb) {
            // A flat picture has no range to stretch and keeps its values.
            stretchToRange(rgb, 0.0f, 255.0f);
            toYCbCr(rgb);
            if (isInterrupted(task))
                return false;
            ToolkitImage light = rgb.get_channel(0);
            if (isInterrupted(task))
                return false;
            const float span = (1.0f - static_cast<float>(range)) * 2.0f;
            light.normalize(0.0f, static_cast<float>(double(span) * 3.14));
            if (isInterrupted(task))
                return false;
            light.sin();
            if (isInterrupted(task))
                return false;
            if (softness > 0.0f) {
                blurImage(light, softness, false);
                if (isInterrupted(task))
                    return false;
            }
            // A pattern of one value (a picture of one luminance, or a Range of 1, which leaves the sine no
            // span) has no light and dark to lay: stretched, it would scale the whole picture's luminance and
            // burn a flat one white.
            if (!isFlat(light)) {
                light.normalize(-1.0f, 1.0f);
                if (isInterrupted(task))
                    return false;
                auto luminance = rgb.get_shared_channel(0);
                cimg_forXYZ(luminance, x, y, z) luminance(x, y, z) *=
                    1.0f - (light(x, y, z) - amplitude) * blending;
            }
            if (isInterrupted(task))
                return false;
            fromYCbCr(rgb);
            if (isInterrupted(task))
                return false;
            stretchToRange(rgb, 0.0f, 255.0f);
            return true;
        });
    });
}

} // namespace NImage
