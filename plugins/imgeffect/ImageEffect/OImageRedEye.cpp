#include "ImageEffect/OImageRedEye.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"

#include <algorithm>
#include <cmath>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageRedEye, "MImageFilter", OImageRedEye_PARAMETERS,
                     EffectDefinition::unversionedEffect(type, "Red Eye", "Red Eye");)

bool OImageRedEye::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        if (isInterrupted(task))
            return false;
        const double threshold = p.Threshold;
        const double smoothness = p.Smoothness;
        const double attenuation = p.Attenuation;
        if (!onColourChannels(pixels, [&](ToolkitImage& rgb) {
                ToolkitImage luminanceChroma(rgb, false);
                toYCbCr(luminanceChroma);
                auto chroma = luminanceChroma.get_shared_channel(2);
                chroma -= 128.0f;
                ToolkitImage mask(chroma, false);
                mask.threshold(static_cast<float>(threshold * 255.0), false, false);
                // A frame without red areas keeps its colours, not even the round trip touches them.
                if (!(mask.max() > 0.0f))
                    return true;
                // Pixels of the processed frame, not a share of its width.
                if (!aboutZero(100.0 * smoothness))
                    blurImage(mask, static_cast<float>(100.0 * smoothness), false);
                mask.normalize(0.0f, 1.0f);
                cimg_for(mask, m, float)* m = 1.0f - std::sqrt(std::max(0.0f, *m));
                mask.normalize(static_cast<float>(attenuation), 1.0f);
                chroma.mul(mask);
                chroma += 128.0f;
                fromYCbCr(luminanceChroma);
                cimg_forXYZC(rgb, x, y, z, c) rgb(x, y, z, c) = luminanceChroma(x, y, z, c);
                return true;
            }))
            return false;
        return !isInterrupted(task);
    });
}

} // namespace NImage
