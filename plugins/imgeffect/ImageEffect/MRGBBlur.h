#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageEffect/MChannelBlur.h"
#include "Process/MFloatParameter.h"

namespace NImage {

using NProcess::MFloatParameter;

#define MRGBBlur_PARAMETERS(P, BASE, C)                                                                      \
    P(C, Red, MFloatParameter, real(0.0, 0.0, 100.0, 0.1), label("Red", "Red Channel"))                      \
    P(C, Green, MFloatParameter, real(0.0, 0.0, 100.0, 0.1), label("Green", "Green Channel"))                \
    P(C, Blue, MFloatParameter, real(0.0, 0.0, 100.0, 0.1), label("Blue", "Blue Channel"))

// Blurs each channel of the image in the RGB colour space by its own amount, in pixels of the image.
class MRGBBlur : public MChannelBlur
{
    ZAVREK_EFFECT_CLASS(MRGBBlur, MChannelBlur, MRGBBlur_PARAMETERS)

    bool applyBlur(NMedia::ToolkitImage& image, const TaskShared& task) override;
};

} // namespace NImage
