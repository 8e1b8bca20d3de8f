#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MBooleanParameter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MBooleanParameter;
using NProcess::MDoubleParameter;

#define OImagePixelize_PARAMETERS(P, BASE, C)                                                                \
    P(C, PixelSize, MDoubleParameter, real(1.0, 0.0, 50.0, 0.01), label("Pixel Size (%)"))                   \
    P(C, Square, MBooleanParameter, toggle(true, ""), label("Square Pixel"))

// Makes the image of blocks of PixelSize, square or of the image's aspect.
class OImagePixelize : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImagePixelize, MImageFilter, OImagePixelize_PARAMETERS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
