#include "ImageEffect/OImageErode.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"

namespace NImage {

#define OImageErode_PARAMETERS(P) P(Size, real(1.0, 0.0, 100.0, 0.01), label("Size"))

ZAVREK_DEFINE_EFFECT(OImageErode, "MImageFilter", OImageErode_FIELDS, OImageErode_PARAMETERS,
                     EffectDefinition::effect(type, "Erode", "Erode");)

bool OImageErode::doExecute(const TaskShared& task)
{
    return runEffect(task, "Erode", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        boxMorphology(pixels, static_cast<float>(scaleToImageWidth(*this, task, valueOf(getSize(), task))),
                      true);
        return true;
    });
}

} // namespace NImage
