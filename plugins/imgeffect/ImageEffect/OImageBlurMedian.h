#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

using NProcess::MIntegerParameter;

#define OImageBlurMedian_PARAMETERS(P, BASE, C)                                                              \
    P(C, FilterSize, MIntegerParameter, integer(4, 0, 50, 1), label("Size", "Size of the median filter"))

// Replaces each pixel by the median of its neighbourhood of FilterSize pixels; 0 leaves the image.
class OImageBlurMedian : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageBlurMedian, MImageFilter, OImageBlurMedian_PARAMETERS)

public:
    // The box reaches its side at most beyond a pixel; the filtered values are stretched back to the range
    // of the whole picture.
    int regionMargin(const TaskShared& task, const NCore::PixelRect& frame) override;
    bool readsWholeFigures(const TaskShared& task) override;

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
