/*
 * Declares the chroma key effect and its parameters. The single parameter list feeds both the
 * class macro here and the definition macro in the source file, and doExecute reads the values
 * from it as one Params.
 */
#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MBooleanParameter.h"
#include "Process/MColorParameter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MBooleanParameter;
using NProcess::MColorParameter;
using NProcess::MDoubleParameter;

// Falloff, shown as Sharpness, is the exponent of the soft band: halfway through it, 1 leaves 1 -
// 0.5 = 0.5 of the key and 2 leaves 1 - 0.25 = 0.75, so higher values cut more of the band.
// Feather is multiplied by 10 to give the blur size.
#define OImageChromaKey_PARAMETERS(P, BASE, C)                                                               \
    P(C, Color, MColorParameter, colour(51, 161, 71, 255), label("Color"))                                   \
    P(C, Tolerance, MDoubleParameter, real(0.0, 0.0, 1.0, 0.01), label("Tolerance"))                         \
    P(C, Softness, MDoubleParameter, real(0.15, 0.0, 0.5, 0.01), label("Softness"))                          \
    P(C, Falloff, MDoubleParameter, real(1.0, 1.0, 10.0, 0.1), label("Sharpness"))                           \
    P(C, Feather, MDoubleParameter, real(0.0, 0.0, 1.0, 0.01), label("Feather"))                             \
    P(C, Despill, MBooleanParameter, toggle(true, ""), label("Spill Suppression"))                           \
    P(C, SpillColor, MColorParameter, colour(128, 128, 128, 255), label("Spill Replacement"))

// Makes the pixels near the key Color transparent; Despill replaces what is left of the key colour on the
// rest by SpillColor.
class OImageChromaKey : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageChromaKey, MImageFilter, OImageChromaKey_PARAMETERS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
