#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageHSL_PARAMETERS(P, BASE, C)                                                                     \
    P(C, Hue, MDoubleParameter, real(0.0, -180.0, 180.0, 0.1), label("Hue"))                                 \
    P(C, Saturation, MDoubleParameter, real(0.0, -1.0, 1.0, 0.1), label("Saturation"))                       \
    P(C, Lightness, MDoubleParameter, real(0.0, -1.0, 1.0, 0.1), label("Lightness"))

// Turns the hue (in degrees) and changes the saturation and lightness of the image.
class OImageHSL : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageHSL, MImageFilter, OImageHSL_PARAMETERS)

public:
    int regionMargin(const TaskShared&, const NCore::PixelRect&) override { return 0; }
    // Its one pass is the frame's point pass, which reads a band from the task's input as it writes it.
    bool writesOutOfPlace(const TaskShared&) override { return true; }

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
