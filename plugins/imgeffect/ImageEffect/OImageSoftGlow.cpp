#include "ImageEffect/OImageSoftGlow.h"

#include "ImageEffect/EdgeRoutines.h"
#include "ImageEffect/EffectFrame.h"

namespace NImage {

#define OImageSoftGlow_PARAMETERS(P)                                                                         \
    P(Radius, real(2.0, 0.0, 10.0, 0.01), label("Radius"))                                                   \
    P(Edges, real(5.0, 0.0, 10.0, 0.01), label("Edges"))

ZAVREK_DEFINE_EFFECT(OImageSoftGlow, "MImageFilter", OImageSoftGlow_FIELDS, OImageSoftGlow_PARAMETERS,
                     EffectDefinition::effect(type, "Soft Glow", "Soft Glow");)

bool OImageSoftGlow::doExecute(const TaskShared& task)
{
    return runEffect(task, "Soft Glow", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const auto radius = static_cast<float>(scaleToImageWidth(*this, task, valueOf(getRadius(), task)));
        const auto edges = static_cast<float>(scaleToImageWidth(*this, task, valueOf(getEdges(), task)));
        const bool done = onColourChannels(pixels, [&](ToolkitImage& rgb) {
            softGlowFilter(rgb, radius, edges);
            return true;
        });
        return done && !isInterrupted(task);
    });
}

} // namespace NImage
