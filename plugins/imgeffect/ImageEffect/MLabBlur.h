#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageEffect/MChannelBlur.h"
#include "Process/MFloatParameter.h"

namespace NImage {

using NProcess::MFloatParameter;

#define MLabBlur_PARAMETERS(P, BASE, C)                                                                      \
    P(C, Lightness, MFloatParameter, real(0.0, 0.0, 100.0, 0.1), label("Lightness", "Lightness Channel"))    \
    P(C, a, MFloatParameter, real(0.0, 0.0, 100.0, 0.1), label("a", "A Channel"))                            \
    P(C, b, MFloatParameter, real(0.0, 0.0, 100.0, 0.1), label("b", "B Channel"))

// Blurs each channel of the image in the Lab colour space by its own amount, in pixels of the image.
class MLabBlur : public MChannelBlur
{
    ZAVREK_EFFECT_CLASS(MLabBlur, MChannelBlur, MLabBlur_PARAMETERS)

    bool applyBlur(NMedia::ToolkitImage& image, const TaskShared& task) override;
};

} // namespace NImage
