#include "ImageEffect/OImageDilate.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageDilate, "MImageFilter", OImageDilate_PARAMETERS,
                     EffectDefinition::effect(type, "Dilate", "Dilate");)

bool OImageDilate::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        if (isInterrupted(task))
            return false;
        boxMorphology(pixels, static_cast<float>(scaleToImageWidth(*this, task, p.Size)), false);
        return true;
    });
}

} // namespace NImage
