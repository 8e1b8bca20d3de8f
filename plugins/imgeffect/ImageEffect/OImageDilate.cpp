#include "ImageEffect/OImageDilate.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"

namespace NImage {

#define OImageDilate_PARAMETERS(P) P(Size, real(1.0, 0.0, 100.0, 0.01), label("Size"))

ZAVREK_DEFINE_EFFECT(OImageDilate, "MImageFilter", OImageDilate_FIELDS, OImageDilate_PARAMETERS,
                     EffectDefinition::effect(type, "Dilate", "Dilate");)

bool OImageDilate::doExecute(const TaskShared& task)
{
    return runEffect(task, "Dilate", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        boxMorphology(pixels, static_cast<float>(scaleToImageWidth(*this, task, valueOf(getSize(), task))),
                      false);
        return true;
    });
}

} // namespace NImage
