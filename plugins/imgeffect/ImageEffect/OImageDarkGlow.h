#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageDarkGlow_PARAMETERS(P, BASE, C)                                                                \
    P(C, Amount, MDoubleParameter, real(1.0, 0.0, 10.0, 0.01), label("Amount", "Amount of glow"))            \
    P(C, Radius, MDoubleParameter, real(1.0, 0.0, 10.0, 0.01), label("Radius"))                              \
    P(C, Sharpness, MDoubleParameter, real(0.0, 0.0, 100.0, 0.1), label("Sharpness"))                        \
    P(C, Blending, MDoubleParameter, real(1.0, 0.0, 1.0, 0.01), label("Blending"))

// The glow of the dark parts; the same parameters as the glow, but no sharpness by default.
class OImageDarkGlow : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageDarkGlow, MImageFilter, OImageDarkGlow_PARAMETERS)

public:
    // The picture is reflected about its brightest value and stretched back from the range the glow
    // leaves, each over the whole picture.
    bool readsWholeFigures(const TaskShared&) override { return true; }

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
