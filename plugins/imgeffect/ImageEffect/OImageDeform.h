#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MButtonParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

using NProcess::MButtonParameter;
using NProcess::MDoubleParameter;
using NProcess::MIntegerParameter;

#define OImageDeform_FIELDS(F, C)                                                                            \
    F(C, OBJECT, Amplitude, MDoubleParameter)                                                                \
    F(C, OBJECT, Size, MDoubleParameter)                                                                     \
    F(C, OBJECT, Randomize, MButtonParameter)                                                                \
    F(C, OBJECT, Seed, MIntegerParameter)

// Bends the image by random displacements of Amplitude and Size; the pattern follows Seed, which a press of
// Randomize draws anew, setting the button back.
class OImageDeform : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageDeform, MImageFilter, OImageDeform_FIELDS)

protected:
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
