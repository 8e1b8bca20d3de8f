#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageAutoLevels_PARAMETERS(P, BASE, C)                                                              \
    P(C, MidRange, MDoubleParameter, real(0.5, 0.0, 1.0, 0.01), label("MidRange"))

// Stretches the values of the image over the whole range, MidRange being the tone that lands in the middle.
class OImageAutoLevels : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageAutoLevels, MImageFilter, OImageAutoLevels_PARAMETERS)

public:
    // A pixel alone, mapped by the ranges and the mean lightness of the whole picture.
    int regionMargin(const TaskShared&, const NCore::PixelRect&) override { return 0; }
    bool readsWholeFigures(const TaskShared&) override { return true; }

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
