#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MBooleanParameter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MBooleanParameter;
using NProcess::MDoubleParameter;

#define OImagePixelize_FIELDS(F, C)                                                                          \
    F(C, OBJECT, PixelSize, MDoubleParameter)                                                                \
    F(C, OBJECT, Square, MBooleanParameter)

// Makes the image of blocks of PixelSize, square or of the image's aspect.
class OImagePixelize : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImagePixelize, MImageFilter, OImagePixelize_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
