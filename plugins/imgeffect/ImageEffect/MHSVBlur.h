#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageEffect/MChannelBlur.h"
#include "Process/MFloatParameter.h"

namespace NImage {

using NProcess::MFloatParameter;

#define MHSVBlur_PARAMETERS(P, BASE, C)                                                                      \
    P(C, Hue, MFloatParameter, real(0.0, 0.0, 100.0, 0.1), label("Hue", "Hue Channel"))                      \
    P(C, Saturation, MFloatParameter, real(0.0, 0.0, 100.0, 0.1), label("Saturation", "Saturation Channel")) \
    P(C, Value, MFloatParameter, real(0.0, 0.0, 100.0, 0.1), label("Value", "Value Channel"))

// Blurs each channel of the image in the HSV colour space by its own amount, in pixels of the image.
class MHSVBlur : public MChannelBlur
{
    ZAVREK_EFFECT_CLASS(MHSVBlur, MChannelBlur, MHSVBlur_PARAMETERS)

    bool applyBlur(NMedia::ToolkitImage& image, const TaskShared& task) override;
};

} // namespace NImage
