#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MColorParameter.h"

namespace NImage {

using NProcess::MColorParameter;

#define OImageWhiteBalance_PARAMETERS(P, BASE, C)                                                            \
    P(C, Color, MColorParameter, colour(255, 255, 255, 255), label("Color"))

// Makes Color the neutral white of the image; the colour can be picked from the screen.
class OImageWhiteBalance : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageWhiteBalance, MImageFilter, OImageWhiteBalance_PARAMETERS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
