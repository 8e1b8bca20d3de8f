#include "ImageEffect/OImageWaveletDenoise.h"

namespace NImage {

#define OImageWaveletDenoise_PARAMETERS(P)                                                                   \
    P(Luminance, real(5.0, 0.0, 100.0, 1.0), label("Luminance"))                                             \
    P(WaveletIndex, integer(5, 1, 5, 1), label("Scale").hidden())                                            \
    P(BlueChroma, real(0.0, 0.0, 100.0, 1.0), label("Blue", "Blue Chromiance"))                              \
    P(RedChroma, real(0.0, 0.0, 100.0, 1.0), label("Red", "Red Chromiance"))

ZAVREK_DEFINE_EFFECT(OImageWaveletDenoise, "MImageWavelet", OImageWaveletDenoise_FIELDS,
                     OImageWaveletDenoise_PARAMETERS,
                     EffectDefinition::waveletEffect(type, "Denoise", "Denoise");)

} // namespace NImage
