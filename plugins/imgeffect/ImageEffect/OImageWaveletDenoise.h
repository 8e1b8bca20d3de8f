#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageWavelet.h"
#include "Process/MDoubleParameter.h"
#include "Process/MIntegerParameter.h"
#include "Process/MOperationContext.h"

#include <cstdint>

namespace NImage {

using NProcess::MDoubleParameter;
using NProcess::MIntegerParameter;

#define OImageWaveletDenoise_PARAMETERS(P, BASE, C)                                                          \
    P(C, Luminance, MDoubleParameter, real(5.0, 0.0, 100.0, 1.0), label("Luminance"))                        \
    P(C, WaveletIndex, MIntegerParameter, integer(5, 1, 5, 1), label("Scale").hidden())                      \
    P(C, BlueChroma, MDoubleParameter, real(0.0, 0.0, 100.0, 1.0), label("Blue", "Blue Chromiance"))         \
    P(C, RedChroma, MDoubleParameter, real(0.0, 0.0, 100.0, 1.0), label("Red", "Red Chromiance"))

// Reduces noise on the finest wavelet scales, by its own amount for the luminance and for the blue and red
// colour differences.
class OImageWaveletDenoise : public MImageWavelet
{
    ZAVREK_EFFECT_CLASS(OImageWaveletDenoise, MImageWavelet, OImageWaveletDenoise_PARAMETERS)

public:
    // How many of the finest levels are denoised: WaveletIndex, but never more than the decomposition has.
    // The two ranges do not ensure it (WaveletCount may go below 5), and a level past the count does not
    // exist.
    int32_t levelsToDenoise(const NProcess::OperationContextShared& context) const;

    void processWaveletLevel(const TaskShared& task, NMedia::ToolkitImage& band, unsigned level) override;

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
