#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageErode_PARAMETERS(P, BASE, C)                                                                   \
    P(C, Size, MDoubleParameter, real(1.0, 0.0, 100.0, 0.01), label("Size"))

// Shrinks the bright areas of the image by Size.
class OImageErode : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageErode, MImageFilter, OImageErode_PARAMETERS)

public:
    // The box reaches its side at most beyond a pixel, cut where the frame ends.
    int regionMargin(const TaskShared& task, const NCore::PixelRect& frame) override;

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
