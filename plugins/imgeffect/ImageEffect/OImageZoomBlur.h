#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageZoomBlur_FIELDS(F, C)                                                                          \
    F(C, OBJECT, Magnification, MDoubleParameter)                                                            \
    F(C, OBJECT, Amount, MDoubleParameter)                                                                   \
    F(C, OBJECT, CenterX, MDoubleParameter)                                                                  \
    F(C, OBJECT, CenterY, MDoubleParameter)

// Blurs as a zoom towards the centre (in percent of the image) would; a negative magnification zooms out.
class OImageZoomBlur : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageZoomBlur, MImageFilter, OImageZoomBlur_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
