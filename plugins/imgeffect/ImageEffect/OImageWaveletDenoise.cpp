#include "ImageEffect/OImageWaveletDenoise.h"

#include <algorithm>

namespace NImage {

#define OImageWaveletDenoise_PARAMETERS(P)                                                                   \
    P(WaveletIndex, integer(5, 1, 5, 1), undecorated())                                                      \
    P(RedChroma, real(0.0, 0.0, 100.0, 1.0), undecorated())                                                  \
    P(BlueChroma, real(0.0, 0.0, 100.0, 1.0), undecorated())                                                 \
    P(Luminance, real(5.0, 0.0, 100.0, 1.0), undecorated())

ZAVREK_DEFINE_EFFECT(OImageWaveletDenoise, "MImageWavelet", OImageWaveletDenoise_FIELDS,
                     OImageWaveletDenoise_PARAMETERS)

int32_t OImageWaveletDenoise::levelsToDenoise(const NProcess::OperationContextShared& context) const
{
    const auto index = getWaveletIndex();
    const auto count = getWaveletCount();
    if (!index || !count)
        return 0;
    return std::max(0, std::min(index->getValue(context), count->getValue(context)));
}

} // namespace NImage
