#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageUnsharpMask_PARAMETERS(P, BASE, C)                                                             \
    P(C, Sharpness, MDoubleParameter, real(0.15, 0.0, 1.0, 0.01),                                            \
      label("Sharpness", "The amount of sharpness"))                                                         \
    P(C, Radius, MDoubleParameter, real(0.05, 0.0, 1.0, 0.01), label("Radius", "Unsharp mask radius"))

// Sharpens by adding back the difference between the image and a blur of it of Radius.
class OImageUnsharpMask : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageUnsharpMask, MImageFilter, OImageUnsharpMask_PARAMETERS)

public:
    // The blur's reach; the sharpened values are held to the range of the whole picture.
    int regionMargin(const TaskShared& task, const NCore::PixelRect& frame) override;
    bool readsWholeFigures(const TaskShared& task) override;
    bool readsOnlyItsRange(const TaskShared& task) override;

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
