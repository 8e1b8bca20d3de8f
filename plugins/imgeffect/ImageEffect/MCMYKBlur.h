#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageEffect/MChannelBlur.h"
#include "Process/MFloatParameter.h"

namespace NImage {

using NProcess::MFloatParameter;

#define MCMYKBlur_PARAMETERS(P, BASE, C)                                                                     \
    P(C, Cyan, MFloatParameter, real(0.0, 0.0, 100.0, 0.1), label("Cyan", "Cyan Channel"))                   \
    P(C, Magenta, MFloatParameter, real(0.0, 0.0, 100.0, 0.1), label("Magenta", "Magenta Channel"))          \
    P(C, Yellow, MFloatParameter, real(0.0, 0.0, 100.0, 0.1), label("Yellow", "Yellow Channel"))             \
    P(C, Black, MFloatParameter, real(0.0, 0.0, 100.0, 0.1), label("Black", "Black Channel"))

// Blurs each channel of the image in the CMYK colour space by its own amount, in pixels of the image.
class MCMYKBlur : public MChannelBlur
{
    ZAVREK_EFFECT_CLASS(MCMYKBlur, MChannelBlur, MCMYKBlur_PARAMETERS)

public:
    bool applyBlur(NMedia::ToolkitImage& image, const TaskShared& task) override;
};

} // namespace NImage
