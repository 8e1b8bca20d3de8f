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

#define OImageWaveletDenoise_FIELDS(F, C)                                                                    \
    F(C, OBJECT, WaveletIndex, MIntegerParameter)                                                            \
    F(C, OBJECT, RedChroma, MDoubleParameter)                                                                \
    F(C, OBJECT, BlueChroma, MDoubleParameter)                                                               \
    F(C, OBJECT, Luminance, MDoubleParameter)

// Reduces noise on the finest wavelet scales, by its own amount for the luminance and for the blue and red
// colour differences.
class OImageWaveletDenoise : public MImageWavelet
{
    ZAVREK_EFFECT_CLASS(OImageWaveletDenoise, MImageWavelet, OImageWaveletDenoise_FIELDS)

public:
    // How many of the finest levels are denoised: WaveletIndex, but never more than the decomposition has.
    // The two ranges do not ensure it (WaveletCount may go below 5), and a level past the count does not
    // exist.
    int32_t levelsToDenoise(const NProcess::OperationContextShared& context) const;
};

} // namespace NImage
