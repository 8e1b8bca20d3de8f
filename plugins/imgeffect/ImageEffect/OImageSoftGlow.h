#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageSoftGlow_PARAMETERS(P, BASE, C)                                                                \
    P(C, Radius, MDoubleParameter, real(2.0, 0.0, 10.0, 0.01), label("Radius"))                              \
    P(C, Edges, MDoubleParameter, real(5.0, 0.0, 10.0, 0.01), label("Edges"))

// A soft glow over the image; both sizes are percent of the reference width.
class OImageSoftGlow : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageSoftGlow, MImageFilter, OImageSoftGlow_PARAMETERS)

public:
    // The blurred copy keeps the picture's range over the whole picture. The edge weights are stretched
    // from their own range: they are changes from pixel to pixel, which a picture at another scale has
    // otherwise.
    bool readsWholeFigures(const TaskShared&) override { return true; }

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
