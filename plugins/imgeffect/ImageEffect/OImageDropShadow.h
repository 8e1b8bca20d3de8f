#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Media/MImage.h"
#include "Process/MColorParameter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MColorParameter;
using NProcess::MDoubleParameter;

#define OImageDropShadow_FIELDS(F, C)                                                                        \
    F(C, OBJECT, ShadowSize, MDoubleParameter)                                                               \
    F(C, OBJECT, ShadowFeather, MDoubleParameter)                                                            \
    F(C, OBJECT, ShadowX, MDoubleParameter)                                                                  \
    F(C, OBJECT, ShadowY, MDoubleParameter)                                                                  \
    F(C, OBJECT, ShadowOpacity, MDoubleParameter)                                                            \
    F(C, OBJECT, ShadowColor, MColorParameter)

// Casts the shadow of the image, or of the object layer it sits on, in ShadowColor. Its sizes are always
// measured against the layer: "ApplyToObjectLayer" is on and disabled for good, wherever the effect sits.
class OImageDropShadow : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageDropShadow, MImageFilter, OImageDropShadow_FIELDS)

public:
    // The context item that holds the image of the object layer being painted.
    static constexpr uint64_t LayerImageItem = 105;

    // That image itself, not a copy; empty without a context or without an image there.
    static NMedia::MImage::Shared getContextLayerImage(const TaskShared& task);

protected:
    // Keeps the switch as initialize left it.
    bool doInitialize(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
