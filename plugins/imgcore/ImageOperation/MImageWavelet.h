#pragma once

#include "ImageOperation/ImageOperationExport.h"
#include "ImageOperation/MImageFilter.h"
#include "Media/Toolkit/ToolkitImageFwd.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

using NProcess::MIntegerParameter;

#define MImageWavelet_FIELDS(F, C) F(C, OBJECT, WaveletCount, MIntegerParameter)

// The base of the filters that work on the detail bands of an undecimated wavelet decomposition (the a
// trous kind: a 1-2-1 kernel whose taps lie 2^i pixels apart at level i). Each band, plus 128, and the
// final residual go through the per-level hook; the sum of the bands, each less 128, and the residual is
// the result, clamped to 0 ... 255. The base's hook does nothing, so the base gives the image back except
// where a band was clamped.
//
// All working images are local to one call: one filter may run for several tasks at once.
class ZAVREK_IMAGE_OPERATION_EXPORT MImageWavelet : public MImageFilter
{
    ZAVREK_CLASS(MImageWavelet, MImageFilter, MImageWavelet_FIELDS)

public:
    bool initialize() override;

    // Decomposes, hands each level to the hook and recombines, all in place. No level runs for a count of
    // 0 or less; then the hook sees a copy of the image as level 0. An image without samples is left alone.
    virtual void applyWavelet(const TaskShared& task, NMedia::ToolkitImage& image, int levels);
    // The hook: a band of one level (the hook works on a copy, which reaches only the output), or the
    // residual itself with the number of levels that ran.
    virtual void processWaveletLevel(const TaskShared& task, NMedia::ToolkitImage& band, unsigned level);

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
