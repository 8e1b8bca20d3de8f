#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageBrightness_PARAMETERS(P, BASE, C)                                                              \
    P(C, Brightness, MDoubleParameter, real(0.0, -100.0, 100.0, 0.1),                                        \
      label("Brightness", "The amount of brightness"))                                                       \
    P(C, Contrast, MDoubleParameter, real(0.0, -50.0, 50.0, 0.1),                                            \
      label("Contrast", "The amount of contrast"))                                                           \
    P(C, ContrastMidPoint, MDoubleParameter, real(0.5, 0.0, 1.0, 0.1),                                       \
      label("Mid Point", "The contrast mid point"))

// Brightness and contrast, the contrast turning about ContrastMidPoint (a fraction of the range).
class OImageBrightness : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageBrightness, MImageFilter, OImageBrightness_PARAMETERS)

public:
    int regionMargin(const TaskShared&, const NCore::PixelRect&) override { return 0; }
    // Its one pass is the frame's point pass, which reads a band from the task's input as it writes it.
    bool writesOutOfPlace(const TaskShared&) override { return true; }

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
