#include "ImageEffect/OImageWaveletDenoise.h"

namespace NImage {

#define OImageWaveletDenoise_PARAMETERS(P)                                                                   \
    P(WaveletIndex, integer(5, 1, 5, 1), undecorated())                                                      \
    P(RedChroma, real(0.0, 0.0, 100.0, 1.0), undecorated())                                                  \
    P(BlueChroma, real(0.0, 0.0, 100.0, 1.0), undecorated())                                                 \
    P(Luminance, real(5.0, 0.0, 100.0, 1.0), undecorated())

ZAVREK_DEFINE_EFFECT(OImageWaveletDenoise, "MImageWavelet", OImageWaveletDenoise_FIELDS,
                     OImageWaveletDenoise_PARAMETERS)

} // namespace NImage
