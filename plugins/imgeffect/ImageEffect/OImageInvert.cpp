#include "ImageEffect/OImageInvert.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageInvert, "MImageFilter", ZAVREK_NO_PARAMETERS,
                     EffectDefinition::effect(type, "Negative", "Negative");)

bool OImageInvert::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        // Against the frame's own brightest value, so that a second negative gives the frame back.
        (void)onColourChannels(pixels, [](ToolkitImage& rgb) {
            invertValues(rgb, 0.0f);
            return true;
        });
        return !isInterrupted(task);
    });
}

} // namespace NImage
