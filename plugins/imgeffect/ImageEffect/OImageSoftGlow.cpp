#include "ImageEffect/OImageSoftGlow.h"

#include "ImageEffect/EdgeRoutines.h"
#include "ImageEffect/EffectFrame.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageSoftGlow, "MImageFilter", OImageSoftGlow_PARAMETERS,
                     EffectDefinition::effect(type, "Soft Glow", "Soft Glow");)

bool OImageSoftGlow::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        if (isInterrupted(task))
            return false;
        const auto radius = static_cast<float>(scaleToImageWidth(*this, task, p.Radius));
        const auto edges = static_cast<float>(scaleToImageWidth(*this, task, p.Edges));
        const bool done = onColourChannels(pixels, [&](ToolkitImage& rgb) {
            softGlowFilter(rgb, radius, edges);
            return true;
        });
        return done && !isInterrupted(task);
    });
}

} // namespace NImage
