#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Media/MImage.h"
#include "Process/MColorParameter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MColorParameter;
using NProcess::MDoubleParameter;

#define OImageDropShadow_PARAMETERS(P, BASE, C)                                                              \
    P(C, ShadowSize, MDoubleParameter, real(5.0, 0.0, 100.0, 0.01), label("Size"))                           \
    P(C, ShadowFeather, MDoubleParameter, real(1.0, 0.0, 100.0, 0.01), label("Feather"))                     \
    P(C, ShadowX, MDoubleParameter, real(0.0, -100.0, 100.0, 0.01), label("Horiz. Offset"))                  \
    P(C, ShadowY, MDoubleParameter, real(0.0, -100.0, 100.0, 0.01), label("Vert. Offset"))                   \
    P(C, ShadowOpacity, MDoubleParameter, real(100.0, 0.0, 100.0, 0.01), label("Opacity"))                   \
    BASE(C, ApplyToObjectLayer, label("Apply to layer").hidden())                                            \
    P(C, ShadowColor, MColorParameter, colour(0, 0, 0, 255), label("Color"))

// Casts the shadow of the image, or of the object layer it sits on, in ShadowColor. Its sizes are always
// measured against the layer: "ApplyToObjectLayer" is on and disabled for good, wherever the effect sits.
class OImageDropShadow : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageDropShadow, MImageFilter, OImageDropShadow_PARAMETERS)

public:
    // The context item that holds the image of the object layer being painted.
    static constexpr uint64_t LayerImageItem = 105;

    // That image itself, not a copy; empty without a context or without an image there.
    static NMedia::MImage::Shared getContextLayerImage(const TaskShared& task);

protected:
    // Keeps the switch as initialize left it.
    bool doInitialize(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;

private:
    void settleObjectLayerSwitch();
};

} // namespace NImage
