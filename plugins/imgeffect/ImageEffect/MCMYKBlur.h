#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageEffect/MChannelBlur.h"
#include "Process/MFloatParameter.h"

namespace NImage {

using NProcess::MFloatParameter;

#define MCMYKBlur_FIELDS(F, C)                                                                               \
    F(C, OBJECT, Cyan, MFloatParameter)                                                                      \
    F(C, OBJECT, Magenta, MFloatParameter)                                                                   \
    F(C, OBJECT, Yellow, MFloatParameter)                                                                    \
    F(C, OBJECT, Black, MFloatParameter)

// Blurs each channel of the image in the CMYK colour space by its own amount, in pixels of the image.
class MCMYKBlur : public MChannelBlur
{
    ZAVREK_EFFECT_CLASS(MCMYKBlur, MChannelBlur, MCMYKBlur_FIELDS)

public:
    bool applyBlur(NMedia::ToolkitImage& image, const TaskShared& task) override;
};

} // namespace NImage
