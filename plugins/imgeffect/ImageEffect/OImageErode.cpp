/*
 * Runs a box morphology directly on the toolkit's pixels, with Size scaled to the image width,
 * rather than going through an EffectFrame.
 */
#include "ImageEffect/OImageErode.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageErode, "MImageFilter", OImageErode_PARAMETERS,
                     EffectDefinition::effect(type, "Erode", "Erode");)

bool OImageErode::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        // The interruption is looked for once, before the morphology starts, and then reported as
        // failure.
        if (isInterrupted(task))
            return false;
        boxMorphology(pixels, static_cast<float>(scaleToImageWidth(*this, task, p.Size)), true);
        return true;
    });
}

} // namespace NImage
