#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageEffect/MChannelBlur.h"
#include "Process/MFloatParameter.h"

namespace NImage {

using NProcess::MFloatParameter;

#define MYCbCrBlur_PARAMETERS(P, BASE, C)                                                                    \
    P(C, Luminance, MFloatParameter, real(0.0, 0.0, 100.0, 0.1), label("Luminance", "Luminance Channel"))    \
    P(C, BlueChromiance, MFloatParameter, real(0.0, 0.0, 100.0, 0.1),                                        \
      label("Blue Chromiance", "Blue Chromiance Channel"))                                                   \
    P(C, RedChromiance, MFloatParameter, real(0.0, 0.0, 100.0, 0.1),                                         \
      label("Red Chromiance", "Red Chromiance Channel"))

// Blurs each channel of the image in the YCbCr colour space by its own amount, in pixels of the image.
class MYCbCrBlur : public MChannelBlur
{
    ZAVREK_EFFECT_CLASS(MYCbCrBlur, MChannelBlur, MYCbCrBlur_PARAMETERS)

    bool applyBlur(NMedia::ToolkitImage& image, const TaskShared& task) override;
};

} // namespace NImage
